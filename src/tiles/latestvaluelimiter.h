#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

/// Limits a stream of deliveries to one per interval, keeping the latest: the first delivery
/// after a quiet interval runs at once, later ones within the interval are held and only the
/// newest of them runs when the interval ends. Owned by the view it feeds; GUI thread only.
class LatestValueLimiter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LatestValueLimiter)

public:
    /// The redraw limit of the tile views: at most one delivery per 0.2 s.
    static constexpr int defaultIntervalMs = 200;

    explicit LatestValueLimiter(int intervalMs = defaultIntervalMs, QObject *parent = nullptr);

    /// Runs `deliver` now when no interval is running, else keeps it in place of any delivery
    /// still waiting, to run when the interval ends.
    void submit(std::function<void()> deliver);
    /// What `request` delivers.
    void setDelivery(std::function<void()> deliver);
    /// `submit` of the delivery set with `setDelivery`, for a view that only looks at its model
    /// again: a busy tile asks thousands of times a second, and this costs only a flag then.
    void request();
    /// Drops a waiting delivery and ends the running interval.
    void cancel();
    bool hasPending() const { return m_pending.has_value() || m_requested; }
    /// Whether an interval is running, so a delivery now would be held.
    bool isHolding() const { return m_holding; }
    int intervalMs() const { return m_timer.interval(); }

private:
    void intervalEnded();
    void open();

    QTimer m_timer;
    // Kept beside the timer: asking the timer itself goes through its property bindings.
    bool m_holding = false;
    bool m_requested = false;
    std::optional<std::function<void()>> m_pending;
    std::function<void()> m_delivery;
};

/// A value stream limited by a `LatestValueLimiter`: `push` values, `receive` gets the first at
/// once and then the latest of each interval.
template <typename T>
class LatestValue {
public:
    LatestValue(int intervalMs, QObject *parent, std::function<void(const T &)> receive)
        : m_limiter(new LatestValueLimiter(intervalMs, parent))
        , m_receive(std::move(receive)) {}

    void push(const T &value) {
        m_limiter->submit([this, value] { m_receive(value); });
    }
    LatestValueLimiter *limiter() const { return m_limiter; }

private:
    LatestValueLimiter *m_limiter; // owned by the parent passed in
    std::function<void(const T &)> m_receive;
};
