/*
 * Counts tokens without a timer: take and available first credit the whole intervals elapsed since
 * m_since, then spend or report the count.
 */
#include "platform/tokenbucket.h"

#include <algorithm>

TokenBucket::TokenBucket(int capacity, qint64 refillMs)
    : m_capacity(std::max(1, capacity))
    , m_refillMs(std::max<qint64>(1, refillMs))
    , m_tokens(m_capacity) {}

void TokenBucket::refill(qint64 nowMs) {
    if (!m_started) {
        m_started = true;
        m_since = nowMs;
        return;
    }
    if (nowMs <= m_since) {
        return;
    }
    if (m_tokens >= m_capacity) {
        // A full bucket gains nothing while it waits.
        m_since = nowMs;
        return;
    }
    const qint64 gained = (nowMs - m_since) / m_refillMs;
    if (gained <= 0) {
        return;
    }
    m_tokens = int(std::min<qint64>(m_capacity, m_tokens + gained));
    // Below capacity the unfinished interval is kept: with m_refillMs 100, m_since 0 and nowMs
    // 250, two tokens come and m_since becomes 200.
    m_since = m_tokens >= m_capacity ? nowMs : m_since + gained * m_refillMs;
}

bool TokenBucket::take(qint64 nowMs) {
    refill(nowMs);
    if (m_tokens <= 0) {
        return false;
    }
    --m_tokens;
    return true;
}

int TokenBucket::available(qint64 nowMs) {
    refill(nowMs);
    return m_tokens;
}
