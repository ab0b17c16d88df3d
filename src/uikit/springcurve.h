#pragma once

/// An interpolating spring: the path of a damped mass pulled from 0 towards 1, as a timing curve
/// for animations. Underdamped springs overshoot 1 and settle back. A plain value; any thread.
class SpringCurve final {
public:
    SpringCurve(double mass, double stiffness, double damping, double initialVelocity = 0);

    /// The position after `seconds` (0 at the start, 1 at rest).
    double value(double seconds) const;
    /// The time after which the spring stays within `tolerance` of 1 for good.
    double settlingDuration(double tolerance = 0.001) const;

    double mass() const { return m_mass; }
    double stiffness() const { return m_stiffness; }
    double damping() const { return m_damping; }
    double initialVelocity() const { return m_initialVelocity; }
    /// The damping ratio: below 1 the spring overshoots, from 1 on it does not.
    double dampingRatio() const;

private:
    double m_mass;
    double m_stiffness;
    double m_damping;
    double m_initialVelocity;
};
