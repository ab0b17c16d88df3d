#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

/// A trailing debouncer: each `schedule` replaces the pending block and re-arms a single-shot
/// timer, so a burst of requests runs only the latest block, once, one interval after the last
/// request. Owned by its user (one per window controller); lives on the thread that created it
/// and runs its block there.
class Throttle final {
public:
    using Block = std::function<void()>;

    explicit Throttle(std::chrono::milliseconds interval);
    ~Throttle();
    Throttle(const Throttle &) = delete;
    Throttle &operator=(const Throttle &) = delete;

    /// Drops the pending block, if any, and runs `block` one interval from now. Callers on
    /// other threads are handed over to the throttle's thread without waiting.
    void schedule(Block block);
    /// Runs the pending block now, if there is one; afterwards nothing is pending.
    void flush();
    /// Drops the pending block without running it.
    void cancel();

    bool isPending() const { return m_pending != nullptr; }
    std::chrono::milliseconds interval() const { return m_interval; }

private:
    void fire();

    std::chrono::milliseconds m_interval;
    QTimer m_timer;
    Block m_pending;
};
