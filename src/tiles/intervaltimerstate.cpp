/*
 * Keeps the arithmetic of an interval timer: receive() opens and closes intervals, tick() measures
 * the open one, and the text methods format the results.
 */
#include "tiles/intervaltimerstate.h"

#include "engine/numerictext.h"
#include "tiles/numberformat.h"

#include <cmath>

namespace {

// Times beyond what a 64-bit count of seconds holds have no whole-seconds answer; such values
// are ignored like any other unreadable time.
constexpr double timeLimit = 9.2e18;

} // namespace

std::optional<double> IntervalTimerState::parseTime(QStringView value) {
    const qsizetype dash = value.lastIndexOf(QLatin1Char('-'));
    // "begin-12.5" gives "12.5"; text without a dash is read whole.
    const QStringView piece = dash < 0 ? value : value.mid(dash + 1);
    double time = 0;
    if (!isNumericText(piece, &time) || !std::isfinite(time) || std::abs(time) > timeLimit) {
        return std::nullopt;
    }
    return time;
}

QString IntervalTimerState::clockText(double seconds) {
    const double minutes = std::trunc(seconds / 60);
    // Both parts are cut, not rounded: 3725.9 seconds give 62 minutes and 5 seconds, "62:05".
    const double rest = std::trunc(seconds) - minutes * 60;
    return NumberFormat::zeroPadded(minutes, 2) + QLatin1Char(':') +
           NumberFormat::zeroPadded(rest, 2);
}

IntervalTimerState::Change IntervalTimerState::receive(QStringView value) {
    if (value.startsWith(QLatin1String("begin-"))) {
        const auto time = parseTime(value);
        if (!time) {
            return Change::none;
        }
        m_start = *time;
        m_duration = 0;
        ++m_repetitions;
        m_isRunning = true;
        return Change::began;
    }
    if (value.startsWith(QLatin1String("end-"))) {
        const auto time = parseTime(value);
        if (!time) {
            return Change::none;
        }
        m_isRunning = false;
        // An interval that ends before its first tick adds nothing to the total. Otherwise the
        // ticked duration stands unless the whole seconds differ: with start 100 and a last tick
        // at 104.2, an end at 104.8 keeps 4.2, while one at 105.1 makes it 5.1.
        if (m_duration > 0) {
            const double elapsed = *time - m_start;
            if (std::trunc(elapsed) != std::trunc(m_duration)) {
                m_duration = elapsed;
            }
            m_totalCompletedDuration += m_duration;
        }
        return Change::ended;
    }
    return Change::none;
}

void IntervalTimerState::tick(double now) {
    // Measured from the start instead of summed per tick, so late ticks add no drift; both times
    // must use the same clock.
    m_duration = now - m_start;
}

void IntervalTimerState::reset() {
    m_isRunning = false;
    m_start = 0;
    m_duration = 0;
    m_totalCompletedDuration = 0;
    m_repetitions = 0;
}

QString IntervalTimerState::intervalText() const {
    return m_duration > 0 ? clockText(m_duration) : QStringLiteral("00:00");
}

QString IntervalTimerState::totalText() const {
    if (!m_isRunning) {
        return clockText(m_totalCompletedDuration);
    }
    // With 10 seconds completed and 3.5 running, this shows "00:13".
    return m_totalCompletedDuration > 0 ? clockText(m_totalCompletedDuration + m_duration)
                                        : QStringLiteral("00:00");
}
