#include "uikit/effects.h"

#include <QtMath>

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

void JumpEffect::play() {
    ++m_playCount;
    m_animation.stop();
    m_animation.start();
}
