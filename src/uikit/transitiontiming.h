#pragma once

#include "uikit/springcurve.h"

#include <QEasingCurve>

#include <optional>

/// How one part of a view transition runs over time: an easing curve over a duration, or an
/// interpolating spring, either after an optional delay. A plain value; GUI thread.
class TransitionTiming final {
public:
    /// The animation of a state change (the effects' default ease-in-out).
    static TransitionTiming standard();
    static TransitionTiming curve(const QEasingCurve &curve, int durationMs);
    static TransitionTiming spring(const SpringCurve &spring);

    TransitionTiming delayed(int delayMs) const;

    /// The progress `elapsedMs` after the start: 0 until the delay has passed, then along the
    /// curve to 1 (a spring may overshoot on the way), and 1 once the timing is over.
    qreal progress(qreal elapsedMs) const;
    /// Delay and running time together.
    int totalMs() const;
    int delayMs() const { return m_delayMs; }
    bool isSpring() const { return m_spring.has_value(); }
    /// The spring it runs on; none for an easing curve.
    const std::optional<SpringCurve> &springCurve() const { return m_spring; }
    /// The running time of an easing curve, after the delay; 0 for a spring.
    int curveMs() const { return m_spring ? 0 : m_durationMs; }

private:
    TransitionTiming() = default;

    QEasingCurve m_curve;
    int m_durationMs = 0;
    std::optional<SpringCurve> m_spring;
    int m_delayMs = 0;
};
