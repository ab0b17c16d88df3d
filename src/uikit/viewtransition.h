#pragma once

#include "uikit/transitiontiming.h"

#include <QList>
#include <QRectF>
#include <QTransform>

#include <optional>

/// A transition that shows a view arriving (insertion) or leaving (removal): one or more parts
/// (move at an angle, fade, wipe from an edge, flip, pop, rotation in depth) played together,
/// each on its own timing or on the animation of the change that runs it. A plain value that
/// says where, how opaque and how much of a picture of the view shows at a moment; GUI thread.
class ViewTransition final {
public:
    enum class Effect { move, fade, wipe, flip, pop, rotation };

    struct Part {
        Effect effect = Effect::fade;
        /// move: the direction the view comes from or goes to, in degrees (0 to the right,
        /// 90 down); rotation: the angle of the turn.
        qreal angle = 0;
        /// wipe: the edge the wipe starts from.
        Qt::Edge edge = Qt::TopEdge;
        /// rotation: the axis (x, y, z; only the largest component counts) and how strongly
        /// perspective shows (0 none, 1 as seen from about one view size away).
        qreal axisX = 1;
        qreal axisY = 0;
        qreal axisZ = 0;
        qreal perspective = 1;
        /// Its own timing; none: the animation of the change.
        std::optional<TransitionTiming> timing;
    };

    /// What a picture of the view looks like at one moment.
    struct Frame {
        QTransform transform; ///< maps the view's own rectangle into the container
        qreal opacity = 1;
        QRectF clip; ///< the part of the view's own rectangle that shows
    };

    /// The view simply appears or goes.
    static ViewTransition identity();
    static ViewTransition move(qreal angleDegrees);
    static ViewTransition fade();
    static ViewTransition wipe(Qt::Edge edge);
    static ViewTransition flip();
    static ViewTransition pop();
    static ViewTransition rotation(qreal degrees, qreal x, qreal y, qreal z, qreal perspective);

    /// This transition with every part that has no timing of its own running on `timing`.
    ViewTransition animated(const TransitionTiming &timing) const;
    /// Both transitions played together.
    ViewTransition combined(const ViewTransition &other) const;

    const QList<Part> &parts() const { return m_parts; }
    bool isIdentity() const { return m_parts.isEmpty(); }
    /// How long the transition runs when parts without timing run on `fallback`.
    int durationMs(const TransitionTiming &fallback) const;

    /// The picture of a view whose resting place is `rect` in `container`, `elapsedMs` after
    /// the change began, arriving (`insertion`) or leaving.
    Frame frame(const QRectF &rect, const QRectF &container, qreal elapsedMs, bool insertion,
                const TransitionTiming &fallback) const;

private:
    explicit ViewTransition(QList<Part> parts);

    QList<Part> m_parts;
};
