#pragma once

#include "uikit/viewtransition.h"

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

/// Plays view transitions over a container: pictures of the leaving and the arriving views
/// (grabbed by the caller) are painted moving, fading, wiping, flipping or turning while the
/// real views already stand in their final places underneath. Lets clicks through. A child of
/// the container it covers, which owns it; GUI thread.
class TransitionOverlay final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransitionOverlay)

public:
    struct Layer {
        QPixmap picture;
        QRect rect; ///< the view's resting place in the container
        ViewTransition transition;
        bool insertion = true;
    };

    explicit TransitionOverlay(QWidget *container);

    /// What the overlay paints under the pictures, so the real views do not show through.
    void setBackground(const QColor &color);
    /// Starts one change: every layer plays from now, on `timing` where a part has none.
    /// A change still running is replaced.
    void play(const QList<Layer> &layers, const TransitionTiming &timing);
    bool isRunning() const { return m_timer.isActive(); }
    /// How long the change that plays runs.
    int durationMs() const { return m_durationMs; }
    const QList<Layer> &layers() const { return m_layers; }

    /// Paints the change as it looks `elapsedMs` after it began.
    void paintFrame(QPainter &painter, qreal elapsedMs) const;

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();

    QWidget *m_container;
    QColor m_background;
    QList<Layer> m_layers;
    TransitionTiming m_timing = TransitionTiming::standard();
    int m_durationMs = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
