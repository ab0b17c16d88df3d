/*
 * Starts the timer before running a delivery, so a submit made from inside that delivery is held.
 */
#include "tiles/latestvaluelimiter.h"

LatestValueLimiter::LatestValueLimiter(int intervalMs, QObject *parent)
    : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs < 0 ? 0 : intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LatestValueLimiter::intervalEnded);
}

void LatestValueLimiter::submit(std::function<void()> deliver) {
    if (m_timer.isActive()) {
        m_pending = std::move(deliver);
        return;
    }
    m_timer.start();
    deliver();
}

void LatestValueLimiter::cancel() {
    m_pending.reset();
    m_timer.stop();
}

void LatestValueLimiter::intervalEnded() {
    // With nothing waiting, the timer stays stopped and the next submit runs at once.
    if (!m_pending) {
        return;
    }
    // The delivery opens a new interval, so values arriving right after it are held again.
    auto deliver = std::move(*m_pending);
    // Emptied before the call, so a delivery that submits again keeps its new entry.
    m_pending.reset();
    m_timer.start();
    deliver();
}
