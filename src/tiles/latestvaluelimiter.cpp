#include "tiles/latestvaluelimiter.h"

LatestValueLimiter::LatestValueLimiter(int intervalMs, QObject *parent)
    : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs < 0 ? 0 : intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LatestValueLimiter::intervalEnded);
}

void LatestValueLimiter::open() {
    m_holding = true;
    m_timer.start();
}

void LatestValueLimiter::submit(std::function<void()> deliver) {
    if (m_holding) {
        m_pending = std::move(deliver);
        m_requested = false;
        return;
    }
    open();
    deliver();
}

void LatestValueLimiter::setDelivery(std::function<void()> deliver) {
    m_delivery = std::move(deliver);
}

void LatestValueLimiter::request() {
    if (m_holding) {
        // The latest request replaces a waiting submitted delivery, as a newer submit would.
        m_requested = true;
        m_pending.reset();
        return;
    }
    open();
    if (m_delivery) {
        m_delivery();
    }
}

void LatestValueLimiter::cancel() {
    m_pending.reset();
    m_requested = false;
    m_holding = false;
    m_timer.stop();
}

void LatestValueLimiter::intervalEnded() {
    m_holding = false;
    if (!m_pending && !m_requested) {
        return;
    }
    // The delivery opens a new interval, so values arriving right after it are held again.
    std::function<void()> deliver;
    if (m_requested) {
        deliver = m_delivery;
    } else {
        deliver = std::move(*m_pending);
    }
    m_pending.reset();
    m_requested = false;
    open();
    if (deliver) {
        deliver();
    }
}
