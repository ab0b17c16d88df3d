#pragma once

#include "tiles/cachedtext.h"
#include "tiles/tilecontentview.h"

#include <QColor>
#include <QPixmap>
#include <QVariantAnimation>

class LatestValueLimiter;

/// The content of a progress tile: a ring filled clockwise from the top to the percentage of
/// the latest value ("45%"), with the percentage in its centre; a short rule until the first
/// such value. The glow and track of the ring and the label are drawn once and copied for the
/// frames of the ring's animation; off screen the ring stands at its value without animating.
/// Owned by the tile frame; GUI thread.
class ProgressCircularView final : public TileContentView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressCircularView)

public:
    explicit ProgressCircularView(TileModel *model, QWidget *parent = nullptr,
                                  const TileViewTiming &timing = {});

    /// The fraction shown, 0 … 1 (the ring animates towards it).
    double progress() const { return m_progress; }
    bool isEmpty() const { return m_isEmpty; }
    /// The centre label: the percentage without decimals ("%.f%%").
    QString labelText() const;
    /// The fraction the ring is drawn at this moment.
    double shownProgress() const { return m_shown; }

    /// Applies one value text; public for the tests' exact cases.
    void receive(const QString &text);
    void reset();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(double progress);
    void paintRing(QPainter &painter, const QRectF &circle);

    double m_progress = 0;
    bool m_isEmpty = true;
    double m_shown = 0;
    LatestValueLimiter *m_limiter;
    QVariantAnimation m_animation;
    QPixmap m_ring;
    QRectF m_ringCircle;
    QColor m_ringColor;
    CachedText m_label;
};
