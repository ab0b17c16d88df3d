#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QObject>
#include <QRectF>
#include <QTransform>
#include <QVariantAnimation>

/// The animation effects of the tile views: the curves and durations they share, the jump
/// change effect and a perspective flip. GUI thread.
namespace Effects {

/// The default animation of a state change (an ease-in-out of 0.35 s).
inline constexpr int defaultDurationMs = 350;
QEasingCurve defaultCurve();
/// The exponential ease-out: starts fast, slows down exponentially towards the end.
inline constexpr int exponentialEaseOutDurationMs = 400;
QEasingCurve exponentialEaseOut();
/// The ease-out of 0.2 s that follows the tile views' redraw limit.
inline constexpr int quickEaseOutDurationMs = 200;

/// A rotation of `degrees` about the vertical axis through the centre of `rect`, seen in
/// perspective from `distance` points in front of it: the transform of a card flip.
QTransform flipTransform(qreal degrees, const QRectF &rect, qreal distance = 600);

} // namespace Effects

/// The jump change effect: each `play` makes the element hop up by about `height` points and
/// land where the layout puts it. The view reads `offset` when it paints. Owned by that view.
class JumpEffect final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JumpEffect)

public:
    static constexpr int durationMs = 300;

    explicit JumpEffect(qreal height, QObject *parent = nullptr);
    ~JumpEffect() override;

    void play();
    /// The vertical displacement now: 0 at rest, down to -height at the top of the hop.
    qreal offset() const { return m_offset; }
    qreal height() const { return m_height; }
    bool isRunning() const;
    /// How often the effect has been played, for tests.
    int playCount() const { return m_playCount; }
    /// With a step (a device pixel, say), the offset moves in whole steps, the nearest to the
    /// hop, and changes only at the moments the hop reaches the next one: a few timer events
    /// a hop instead of a frame each 16 ms, on the shared `StepClock`, so hops begun together
    /// step together. 0 (the default) follows every frame.
    void setStep(qreal step);
    qreal step() const { return m_step; }

signals:
    void offsetChanged(qreal offset);

private:
    void stepReached();

    qreal m_height;
    qreal m_offset = 0;
    int m_playCount = 0;
    qreal m_step = 0;
    QVariantAnimation m_animation;
    QElapsedTimer m_clock;
};
