#pragma once

#include <QtGlobal>

/// A rate limit: holds up to `capacity` tokens, starts full and gains one token every
/// `refillMs` milliseconds. Each granted request takes one, so at most `capacity` requests pass
/// at once and then one per `refillMs`, however many arrive. Times are milliseconds of one
/// steady clock chosen by the owner. A plain value; one thread.
class TokenBucket final {
public:
    TokenBucket(int capacity, qint64 refillMs);

    /// Takes a token when one is left at `nowMs`; false (and nothing taken) when none is.
    bool take(qint64 nowMs);
    /// The tokens left at `nowMs`.
    int available(qint64 nowMs);

    int capacity() const { return m_capacity; }
    qint64 refillMs() const { return m_refillMs; }

private:
    void refill(qint64 nowMs);

    int m_capacity;
    qint64 m_refillMs;
    int m_tokens;
    // The time the next token is counted from; only moved forward.
    qint64 m_since = 0;
    bool m_started = false;
};
