#pragma once

#include "tiles/activitysampler.h"
#include "tiles/tilecontentview.h"

#include <QTimer>

/// The content of an activity tile: once a second it samples how many updates the tile
/// counted since the last sample and draws the last 20 samples as small yellow bars. Owned by
/// the tile frame; GUI thread.
class ActivityGraphView final : public TileContentView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityGraphView)

public:
    explicit ActivityGraphView(TileModel *model, QWidget *parent = nullptr,
                               const TileViewTiming &timing = {});

    const ActivitySampler &sampler() const { return m_sampler; }
    /// One sampling step, as the timer runs it.
    void tick();
    void reset();
    /// Where each bar is drawn, in widget coordinates.
    QList<QRectF> barRects() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF graphFrame() const;

    ActivitySampler m_sampler;
    QTimer m_timer;
};
