#include "engine/throttle.h"

#include <QMetaObject>
#include <QThread>

Throttle::Throttle(std::chrono::milliseconds interval)
    : m_interval(interval) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(m_interval);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { fire(); });
}

// A block still pending when the throttle goes is dropped: whoever needs it written flushes
// first (the window controller does, on release and on quit).
Throttle::~Throttle() = default;

void Throttle::schedule(Block block) {
    if (QThread::currentThread() != m_timer.thread()) {
        QMetaObject::invokeMethod(
            &m_timer, [this, block = std::move(block)]() mutable { schedule(std::move(block)); },
            Qt::QueuedConnection);
        return;
    }
    m_pending = std::move(block);
    m_timer.start();
}

void Throttle::flush() {
    if (m_pending) {
        m_timer.stop();
        fire();
    }
}

void Throttle::cancel() {
    m_timer.stop();
    m_pending = nullptr;
}

void Throttle::fire() {
    // Taken out first so the block may schedule the next round itself.
    Block block = std::move(m_pending);
    m_pending = nullptr;
    if (block) {
        block();
    }
}
