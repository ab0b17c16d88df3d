/*
 * Describes view transitions as lists of parts and works out what a picture of the view looks like
 * at a given moment. The factories make a list of one part, or an empty one for the identity,
 * while animated() and combined() build new lists and leave their operands alone. frame() does the
 * drawing maths: it turns elapsed time into a presence for each part and folds the parts, in list
 * order, into one transform, one opacity and one clip. Nothing is remembered between calls, so
 * moments may be asked for in any order.
 */
#include "uikit/viewtransition.h"

#include "uikit/effects.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An edge-on picture has no area; stopping just short keeps the transform invertible.
constexpr qreal edgeOn = 89.5;

qreal clamped(qreal value) {
    return std::clamp(value, 0.0, 1.0);
}

// The pop's scale: it grows a little past its size and settles back (the ease-out-back shape).
qreal popScale(qreal presence) {
    // Presence 0 gives 1 - c3 + c1 = 0 and presence 1 gives exactly 1. In between the scale peaks
    // at about 1.10 near presence 0.58.
    constexpr qreal c1 = 1.70158;
    constexpr qreal c3 = c1 + 1;
    const qreal t = presence - 1;
    return 1 + c3 * t * t * t + c1 * t * t;
}

// How far the view must travel along `direction` to leave the container completely.
qreal exitDistance(const QRectF &rect, const QRectF &container, QPointF direction) {
    // Leaving past one side is enough, so the shorter of the two axis distances wins. A view at x
    // 100, y 0 in a 1000 by 500 container, moving at 45 degrees, needs 900 / 0.707 = 1273 to clear
    // the right side but 500 / 0.707 = 707 to clear the bottom, so 707 is returned.
    qreal distance = std::numeric_limits<qreal>::max();
    // The cosine of 90 degrees comes out as a tiny number rather than zero; the threshold keeps it
    // from being used as a divisor.
    if (std::abs(direction.x()) > 1e-6) {
        const qreal dx =
            direction.x() > 0 ? container.right() - rect.left() : rect.right() - container.left();
        // A view already beyond that side has a negative dx and needs no travel.
        distance = std::min(distance, std::max(0.0, dx) / std::abs(direction.x()));
    }
    if (std::abs(direction.y()) > 1e-6) {
        const qreal dy =
            direction.y() > 0 ? container.bottom() - rect.top() : rect.bottom() - container.top();
        distance = std::min(distance, std::max(0.0, dy) / std::abs(direction.y()));
    }
    return distance == std::numeric_limits<qreal>::max() ? 0 : distance;
}

// A turn about an axis through the centre of `size`, seen in perspective.
QTransform depthRotation(const ViewTransition::Part &part, qreal degrees, const QSizeF &size) {
    const qreal radians = qDegreesToRadians(degrees);
    const qreal c = std::cos(radians);
    const qreal s = std::sin(radians);
    // With perspective 1 a 200 by 100 view gets depth 400. The farthest point from the axis is
    // half the larger side, a quarter of the depth, so the divisor stays at 0.75 or more. No
    // perspective means infinite depth, which makes the s / depth terms zero and leaves a flat
    // squeeze.
    const qreal depth = part.perspective > 0
                            ? std::max(size.width(), size.height()) * 2 / part.perspective
                            : std::numeric_limits<qreal>::infinity();
    const qreal ax = std::abs(part.axisX);
    const qreal ay = std::abs(part.axisY);
    const qreal az = std::abs(part.axisZ);
    QTransform rotation;
    // Only magnitudes choose the axis, so its sign does not reverse the turn. On a tie z wins over
    // x and y, and x wins over y.
    if (az >= ax && az >= ay) {
        rotation.rotate(degrees);
    } else if (ax >= ay) {
        // Points below the axis turn towards the viewer and grow.
        rotation = QTransform(1, 0, 0, 0, c, -s / depth, 0, 0, 1);
    } else {
        // Here points to the right of the axis grow when the angle is positive.
        rotation = QTransform(c, 0, -s / depth, 0, 1, 0, 0, 0, 1);
    }
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Qt applies the left factor first: the centre goes to the origin, the turn happens there, and
    // the centre goes back.
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * rotation *
           QTransform::fromTranslate(centre.x(), centre.y());
}

} // namespace

ViewTransition::ViewTransition(QList<Part> parts)
    : m_parts(std::move(parts)) {}

ViewTransition ViewTransition::identity() {
    return ViewTransition({});
}

ViewTransition ViewTransition::move(qreal angleDegrees) {
    Part part;
    part.effect = Effect::move;
    part.angle = angleDegrees;
    return ViewTransition({part});
}

ViewTransition ViewTransition::fade() {
    Part part;
    part.effect = Effect::fade;
    return ViewTransition({part});
}

ViewTransition ViewTransition::wipe(Qt::Edge edge) {
    Part part;
    part.effect = Effect::wipe;
    part.edge = edge;
    return ViewTransition({part});
}

ViewTransition ViewTransition::flip() {
    Part part;
    part.effect = Effect::flip;
    return ViewTransition({part});
}

ViewTransition ViewTransition::pop() {
    Part part;
    part.effect = Effect::pop;
    return ViewTransition({part});
}

ViewTransition ViewTransition::rotation(qreal degrees, qreal x, qreal y, qreal z,
                                        qreal perspective) {
    Part part;
    part.effect = Effect::rotation;
    part.angle = degrees;
    part.axisX = x;
    part.axisY = y;
    part.axisZ = z;
    part.perspective = perspective;
    return ViewTransition({part});
}

// Parts that already have a timing keep it, so when calls are chained the first one decides.
ViewTransition ViewTransition::animated(const TransitionTiming &timing) const {
    QList<Part> parts = m_parts;
    for (Part &part : parts) {
        if (!part.timing) {
            part.timing = timing;
        }
    }
    return ViewTransition(parts);
}

ViewTransition ViewTransition::combined(const ViewTransition &other) const {
    return ViewTransition(m_parts + other.m_parts);
}

// The parts run side by side, so the longest one sets the length; an identity takes 0 ms.
int ViewTransition::durationMs(const TransitionTiming &fallback) const {
    int longest = 0;
    for (const Part &part : m_parts) {
        longest = std::max(longest, part.timing.value_or(fallback).totalMs());
    }
    return longest;
}

ViewTransition::Frame ViewTransition::frame(const QRectF &rect, const QRectF &container,
                                            qreal elapsedMs, bool insertion,
                                            const TransitionTiming &fallback) const {
    const QSizeF size = rect.size();
    const QPointF centre(size.width() / 2, size.height() / 2);
    Frame result;
    result.clip = QRectF(QPointF(0, 0), size);
    QTransform local;
    QPointF offset;
    for (const Part &part : m_parts) {
        const qreal progress = part.timing.value_or(fallback).progress(elapsedMs);
        // 1 where the view rests, 0 where it is gone; springs may overshoot past 1.
        const qreal presence = insertion ? progress : 1 - progress;
        switch (part.effect) {
        case Effect::move: {
            const qreal radians = qDegreesToRadians(part.angle);
            const QPointF direction(std::cos(radians), std::sin(radians));
            // Presence is not clamped here, so a spring carries an arriving view past its resting
            // place: at presence 1.1 it lies a tenth of the distance beyond. Offsets of several
            // moves add up. With 900 to travel, presence 0.25 puts the view 675 away.
            offset += direction * (1 - presence) * exitDistance(rect, container, direction);
            break;
        }
        case Effect::fade:
            result.opacity *= clamped(presence);
            break;
        case Effect::wipe: {
            // Each wipe cuts what earlier wipes left. A view 100 high at presence 0.4 from the top
            // shows 0 to 40; a second wipe from the bottom at 0.5 then leaves 20 to 40.
            const qreal shown = clamped(presence);
            QRectF &clip = result.clip;
            switch (part.edge) {
            case Qt::TopEdge:
                clip.setHeight(clip.height() * shown);
                break;
            case Qt::BottomEdge:
                // Moving the top edge leaves the bottom one in place, so the shown strip grows
                // upwards; the right edge works the same way sideways.
                clip.setTop(clip.bottom() - clip.height() * shown);
                break;
            case Qt::LeftEdge:
                clip.setWidth(clip.width() * shown);
                break;
            case Qt::RightEdge:
                clip.setLeft(clip.right() - clip.width() * shown);
                break;
            }
            break;
        }
        case Effect::flip: {
            // Arriving views turn in from one side, leaving ones turn away to the other.
            const qreal degrees = std::min(edgeOn, (1 - clamped(presence)) * 90);
            local *=
                Effects::flipTransform(insertion ? -degrees : degrees, QRectF(QPointF(0, 0), size));
            break;
        }
        case Effect::pop: {
            // Rounding near presence 0 could give a scale just below zero, which would mirror the
            // picture.
            const qreal scale = std::max(0.0, popScale(clamped(presence)));
            local *= QTransform::fromTranslate(-centre.x(), -centre.y()) *
                     QTransform::fromScale(scale, scale) *
                     QTransform::fromTranslate(centre.x(), centre.y());
            // The view is fully opaque from presence 0.5 on, before the scale has settled.
            result.opacity *= clamped(presence * 2);
            break;
        }
        case Effect::rotation: {
            // The turn unwinds to zero at rest: a 60 degree part at presence 0.25 stands at 45
            // degrees.
            qreal degrees = (1 - clamped(presence)) * part.angle;
            degrees = std::clamp(degrees, -edgeOn, edgeOn);
            local *= depthRotation(part, degrees, size);
            break;
        }
        }
    }
    // Turns and scales act in the view's own coordinates, and placement comes last, so a move
    // keeps its direction and length whatever the other parts do.
    result.transform =
        local * QTransform::fromTranslate(rect.x() + offset.x(), rect.y() + offset.y());
    return result;
}
