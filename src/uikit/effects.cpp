#include "uikit/effects.h"

#include "uikit/stepclock.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

QEasingCurve Effects::defaultCurve() {
    return QEasingCurve(QEasingCurve::InOutQuad);
}

QEasingCurve Effects::exponentialEaseOut() {
    return QEasingCurve(QEasingCurve::OutExpo);
}

QTransform Effects::flipTransform(qreal degrees, const QRectF &rect, qreal distance) {
    const qreal radians = qDegreesToRadians(degrees);
    const qreal depth = distance > 0 ? distance : 600;
    // A rotation about the vertical axis projected onto the plane: points that turn towards the
    // viewer grow, points turning away shrink.
    const QTransform rotation(std::cos(radians), 0, -std::sin(radians) / depth, 0, 1, 0, 0, 0, 1);
    QTransform transform;
    transform.translate(-rect.center().x(), -rect.center().y());
    transform *= rotation;
    transform *= QTransform::fromTranslate(rect.center().x(), rect.center().y());
    return transform;
}

JumpEffect::JumpEffect(qreal height, QObject *parent)
    : QObject(parent)
    , m_height(height) {
    m_animation.setDuration(durationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // A hop: up quickly, then down with a small settle, as a parabola over time.
        const qreal t = value.toReal();
        m_offset = -m_height * 4 * t * (1 - t);
        emit offsetChanged(m_offset);
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        m_offset = 0;
        emit offsetChanged(m_offset);
    });
}

JumpEffect::~JumpEffect() {
    StepClock::cancel(this);
}

bool JumpEffect::isRunning() const {
    return m_animation.state() == QAbstractAnimation::Running || StepClock::isScheduled(this);
}

void JumpEffect::play() {
    ++m_playCount;
    m_animation.stop();
    StepClock::cancel(this);
    if (m_step <= 0) {
        m_animation.start();
        return;
    }
    // Like the animation, a new hop starts from rest.
    m_clock.start();
    stepReached();
}

void JumpEffect::setStep(qreal step) {
    m_step = std::isfinite(step) && step > 0 ? step : 0;
}

void JumpEffect::stepReached() {
    const qreal t = qreal(m_clock.nsecsElapsed()) / 1e6 / durationMs;
    if (t >= 1) {
        if (m_offset != 0) {
            m_offset = 0;
            emit offsetChanged(m_offset);
        }
        return;
    }
    // The hop in steps: height · 4t(1 − t) measured in steps, rounded to the nearest.
    const qreal scale = 4 * m_height / m_step;
    const qreal level = std::round(scale * t * (1 - t));
    const qreal offset = -level * m_step;
    if (offset != m_offset) {
        m_offset = offset;
        emit offsetChanged(m_offset);
    }
    // The next moment the rounded level changes: half a step up while rising (if the top is
    // that high), else half a step down on the way back, else the landing.
    qreal next = 1;
    if (t < 0.5 && level + 0.5 <= scale / 4) {
        next = (1 - std::sqrt(1 - 4 * (level + 0.5) / scale)) / 2;
    } else if (level - 0.5 > 0) {
        next = (1 + std::sqrt(std::max(0.0, 1 - 4 * (level - 0.5) / scale))) / 2;
    }
    // One millisecond late, so the level has changed when the timer fires.
    const qreal dueMs = next * durationMs - qreal(m_clock.nsecsElapsed()) / 1e6;
    StepClock::schedule(this, std::max(1, int(std::ceil(dueMs)) + 1), [this] { stepReached(); });
}
