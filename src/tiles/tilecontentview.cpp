/*
 * Sets up the size and background that the tile views share, and picks the view class that matches
 * a tile's type. The new view gets the model, parent and timing passed on unchanged.
 */
#include "tiles/tilecontentview.h"

#include "engine/tilemodel.h"
#include "tiles/activitygraphview.h"
#include "tiles/graphview.h"
#include "tiles/intervaltimerview.h"
#include "tiles/progresscircularview.h"
#include "tiles/textview.h"
#include "tiles/toggleview.h"

TileContentView::TileContentView(TileModel *model, const TileViewTiming &timing, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_timing(timing) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumHeight(contentHeight);
    // With the fixed vertical policy the height comes from the size hint, while the width may grow
    // beyond the hinted 168.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TileContentView::sizeHint() const {
    return {168, contentHeight};
}

TileContentView *createTileContentView(TileModel *model, QWidget *parent,
                                       const TileViewTiming &timing) {
    // Without a model the text view is built, which then shows its placeholder.
    const TileType type = model ? model->tileType() : TileType::text;
    switch (type) {
    case TileType::text:
        return new TextView(model, parent, timing);
    case TileType::chart:
        return new GraphView(model, parent, timing);
    case TileType::activity:
        return new ActivityGraphView(model, parent, timing);
    case TileType::progressCircular:
        return new ProgressCircularView(model, parent, timing);
    case TileType::toggle:
        return new ToggleView(model, parent, timing);
    case TileType::intervalTimer:
        return new IntervalTimerView(model, parent, timing);
    }
    // Reached just for a value outside the listed cases; with no default label, compilers can warn
    // when a new type is not handled.
    return new TextView(model, parent, timing);
}
