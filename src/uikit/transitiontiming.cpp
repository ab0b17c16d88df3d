/*
 * Describes progress over time as an easing curve or a spring, both with a duration and a delay in
 * milliseconds; progress follows the spring whenever one is set.
 */
#include "uikit/transitiontiming.h"

#include "uikit/effects.h"

#include <QtMath>

TransitionTiming TransitionTiming::standard() {
    return curve(Effects::defaultCurve(), Effects::defaultDurationMs);
}

TransitionTiming TransitionTiming::curve(const QEasingCurve &curve, int durationMs) {
    TransitionTiming timing;
    timing.m_curve = curve;
    timing.m_durationMs = qMax(0, durationMs);
    return timing;
}

TransitionTiming TransitionTiming::spring(const SpringCurve &spring) {
    TransitionTiming timing;
    timing.m_spring = spring;
    // Seconds to milliseconds, rounded up so the spring is not cut short.
    timing.m_durationMs = qCeil(spring.settlingDuration() * 1000);
    return timing;
}

TransitionTiming TransitionTiming::delayed(int delayMs) const {
    TransitionTiming timing = *this;
    // Replaces an earlier delay rather than adding to it.
    timing.m_delayMs = qMax(0, delayMs);
    return timing;
}

qreal TransitionTiming::progress(qreal elapsedMs) const {
    const qreal running = elapsedMs - m_delayMs;
    if (running <= 0) {
        return 0;
    }
    // Also keeps a duration of 0 from reaching the division below. With a delay of 100 and a curve
    // of 200, 150 ms gives 50 / 200 = 0.25.
    if (running >= m_durationMs) {
        return 1;
    }
    if (m_spring) {
        return m_spring->value(running / 1000.0);
    }
    return m_curve.valueForProgress(running / m_durationMs);
}

int TransitionTiming::totalMs() const {
    return m_delayMs + m_durationMs;
}
