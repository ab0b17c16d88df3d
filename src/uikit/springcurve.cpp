#include "uikit/springcurve.h"

#include <algorithm>
#include <cmath>

namespace {

// Springs without a usable mass or stiffness jump straight to rest instead of dividing by zero.
bool degenerate(double mass, double stiffness) {
    return !(mass > 0) || !(stiffness > 0) || !std::isfinite(mass) || !std::isfinite(stiffness);
}

} // namespace

SpringCurve::SpringCurve(double mass, double stiffness, double damping, double initialVelocity)
    : m_mass(mass)
    , m_stiffness(stiffness)
    , m_damping(std::max(0.0, damping))
    , m_initialVelocity(initialVelocity) {}

double SpringCurve::dampingRatio() const {
    if (degenerate(m_mass, m_stiffness)) {
        return 1;
    }
    return m_damping / (2 * std::sqrt(m_stiffness * m_mass));
}

double SpringCurve::value(double seconds) const {
    if (seconds <= 0) {
        return 0;
    }
    if (degenerate(m_mass, m_stiffness)) {
        return 1;
    }
    // The displacement from rest, y = x - 1, starts at -1 with the given velocity and obeys
    // m y'' + c y' + k y = 0.
    const double omega = std::sqrt(m_stiffness / m_mass);
    const double zeta = dampingRatio();
    const double v0 = m_initialVelocity;
    const double t = seconds;
    double y = 0;
    if (zeta < 1 - 1e-9) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double b = (v0 - zeta * omega) / omegaD;
        y = std::exp(-zeta * omega * t) * (-std::cos(omegaD * t) + b * std::sin(omegaD * t));
    } else if (zeta <= 1 + 1e-9) {
        const double b = v0 - omega;
        y = (-1 + b * t) * std::exp(-omega * t);
    } else {
        const double root = std::sqrt(zeta * zeta - 1);
        const double r1 = -omega * (zeta - root);
        const double r2 = -omega * (zeta + root);
        const double c2 = (v0 + r1) / (r2 - r1);
        const double c1 = -1 - c2;
        y = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1 + y;
}

double SpringCurve::settlingDuration(double tolerance) const {
    if (degenerate(m_mass, m_stiffness) || !(tolerance > 0)) {
        return 0;
    }
    // Walk forward in small steps; the spring has settled once a whole window of samples stays
    // within the tolerance (one sample alone could sit on a zero crossing of the oscillation).
    constexpr double step = 1.0 / 240;
    constexpr double window = 0.25;
    constexpr double limit = 60;
    double settledSince = -1;
    constexpr int steps = int(limit / step);
    for (int i = 0; i < steps; ++i) {
        const double t = i * step;
        if (std::abs(value(t) - 1) <= tolerance) {
            if (settledSince < 0) {
                settledSince = t;
            }
            if (t - settledSince >= window) {
                return settledSince;
            }
        } else {
            settledSince = -1;
        }
    }
    return limit;
}
