#include "tiles/latestvaluelimiter.h"

#include "engine/tilemodel.h"
#include "uikit/stepclock.h"

LatestValueLimiter::LatestValueLimiter(int intervalMs, QObject *parent)
    : QObject(parent)
    , m_intervalMs(intervalMs < 0 ? 0 : intervalMs) {}

LatestValueLimiter::~LatestValueLimiter() {
    StepClock::cancel(this);
}

void LatestValueLimiter::followHeadline(TileModel *model) {
    listen(false);
    m_followed = model;
    listen(!m_holding);
}

void LatestValueLimiter::listen(bool on) {
    if (!on) {
        if (m_following) {
            disconnect(m_following);
            m_following = {};
        }
        m_seenSerial = m_followed ? m_followed->headlineSerial() : 0;
        return;
    }
    if (!m_following && m_followed) {
        m_following =
            connect(m_followed, &TileModel::headlineChanged, this, &LatestValueLimiter::request);
    }
}

void LatestValueLimiter::open(bool following) {
    m_holding = true;
    listen(false);
    const qint64 interval = qint64(m_intervalMs) * 1'000'000;
    const qint64 now = StepClock::now();
    if (following && interval > 0 && m_endNs + interval > now) {
        // A busy stream's intervals end on whole intervals of the step clock, the same moments
        // for every busy limiter of that interval, however late the timer event of the last
        // one ran: the second interval of a stream lasts up to twice as long, then every view
        // of the application that is kept busy redraws in one timer event.
        m_endNs = (m_endNs + 2 * interval - 1) / interval * interval;
    } else {
        m_endNs = now + interval;
    }
    StepClock::scheduleAt(this, m_endNs, 0, [this] { intervalEnded(); });
}

void LatestValueLimiter::submit(std::function<void()> deliver) {
    if (m_holding) {
        m_pending = std::move(deliver);
        m_requested = false;
        return;
    }
    open(false);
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
    open(false);
    if (m_delivery) {
        m_delivery();
    }
}

void LatestValueLimiter::cancel() {
    m_pending.reset();
    m_requested = false;
    m_holding = false;
    StepClock::cancel(this);
    listen(true);
}

void LatestValueLimiter::intervalEnded() {
    m_holding = false;
    // What the followed tile announced while its signal was not connected.
    if (m_followed && m_followed->headlineSerial() != m_seenSerial) {
        m_requested = true;
    }
    if (!m_pending && !m_requested) {
        listen(true);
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
    open(true);
    if (deliver) {
        deliver();
    }
}
