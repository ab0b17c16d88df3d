#pragma once

#include <QString>
#include <QStringView>

#include <optional>

/// The counters of an interval timer tile: the running or last signpost interval, the sum of
/// the ended ones and the number begun, fed with the tile's "begin-<time>" and "end-<time>"
/// values and the clock's ticks (times in seconds since 1 January 2001). A plain value kept by
/// the interval timer view; GUI thread.
class IntervalTimerState final {
public:
    /// What a value did, so the view can start or stop its clock and rewrite the headline.
    enum class Change { none, began, ended };

    /// The time of a value: the number after its last "-"; nullopt when that piece is not a
    /// number, or is infinite or beyond the range of a 64-bit integer of seconds.
    static std::optional<double> parseTime(QStringView value);
    /// "%02.f:%02.f" of the whole minutes and the seconds left over (minutes are not wrapped).
    static QString clockText(double seconds);

    Change receive(QStringView value);
    void tick(double now);
    void reset();

    bool isRunning() const { return m_isRunning; }
    double start() const { return m_start; }
    double duration() const { return m_duration; }
    double totalCompletedDuration() const { return m_totalCompletedDuration; }
    int repetitions() const { return m_repetitions; }

    /// The running or last interval: "00:00" until it has lasted a tick.
    QString intervalText() const;
    /// The sum of the ended intervals, plus the running one while it runs.
    QString totalText() const;

private:
    bool m_isRunning = false;
    double m_start = 0;
    double m_duration = 0;
    double m_totalCompletedDuration = 0;
    int m_repetitions = 0;
};
