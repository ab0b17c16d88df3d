#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

/// Limits a stream of deliveries to one per interval, keeping the latest: the first delivery
/// after a quiet interval runs at once, later ones within the interval are held and only the
/// newest of them runs when the interval ends. The intervals that follow on from a delivery at
/// the end of one end on whole intervals of the `StepClock` (the second of a busy stream lasts
/// up to twice as long): busy limiters run in step, and the views they feed redraw in one timer
/// event and one repaint of their window. Owned by the view it feeds; GUI thread only.
class TileModel;

class LatestValueLimiter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LatestValueLimiter)

public:
    /// The redraw limit of the tile views: at most one delivery per 0.2 s.
    static constexpr int defaultIntervalMs = 200;

    explicit LatestValueLimiter(int intervalMs = defaultIntervalMs, QObject *parent = nullptr);
    ~LatestValueLimiter() override;

    /// Runs `deliver` now when no interval is running, else keeps it in place of any delivery
    /// still waiting, to run when the interval ends.
    void submit(std::function<void()> deliver);
    /// What `request` delivers.
    void setDelivery(std::function<void()> deliver);
    /// `submit` of the delivery set with `setDelivery`, for a view that only looks at its model
    /// again: a busy tile asks thousands of times a second, and this costs only a flag then.
    void request();
    /// `request` on every headlineChanged() of `model`, for a view that shows what the caption
    /// announces. Connected only while no interval runs: a busy tile announces a caption for
    /// every batch of values, and while the limiter holds, those announcements would only set
    /// a flag; at the interval's end the tile's headline serial tells whether any came. For a
    /// limiter fed by `request` alone.
    void followHeadline(TileModel *model);
    /// Whether the followed tile's signal is connected now, for tests.
    bool isListening() const { return bool(m_following); }
    /// Drops a waiting delivery and ends the running interval.
    void cancel();
    bool hasPending() const { return m_pending.has_value() || m_requested; }
    /// Whether an interval is running, so a delivery now would be held.
    bool isHolding() const { return m_holding; }
    int intervalMs() const { return m_intervalMs; }

private:
    void intervalEnded();
    // Connects to the followed tile (`on`) or disconnects and notes its headline serial.
    void listen(bool on);
    // Starts an interval; `following` for one that follows on from the interval that ended.
    void open(bool following);

    int m_intervalMs;
    // When the running interval ends, on the step clock.
    qint64 m_endNs = 0;
    bool m_holding = false;
    bool m_requested = false;
    std::optional<std::function<void()>> m_pending;
    std::function<void()> m_delivery;
    QPointer<TileModel> m_followed;
    QMetaObject::Connection m_following;
    quint64 m_seenSerial = 0;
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
