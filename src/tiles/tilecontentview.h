#pragma once

#include "engine/tilemodel.h"
#include "tiles/tileviewtiming.h"

#include <QPointer>
#include <QWidget>

/// The content of one tile inside its frame, drawn from the tile's published properties: one
/// subclass per tile kind. Owned by the tile frame; GUI thread. Views keep display state only.
class TileContentView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileContentView)

public:
    /// The height of the content area the frame gives every kind.
    static constexpr int contentHeight = 70;

    TileModel *model() const { return m_model; }
    const TileViewTiming &timing() const { return m_timing; }

    QSize sizeHint() const override;

protected:
    TileContentView(TileModel *model, const TileViewTiming &timing, QWidget *parent);

private:
    // The tile view that owns this one holds the tile; the guard only covers a view made on
    // its own (as in tests) outliving its tile.
    QPointer<TileModel> m_model;
    TileViewTiming m_timing;
};

/// The content view for the tile's kind (text, chart, activity, progress, toggle or interval
/// timer), built with fresh view state. The caller owns it (through `parent`).
TileContentView *createTileContentView(TileModel *model, QWidget *parent = nullptr,
                                       const TileViewTiming &timing = {});
