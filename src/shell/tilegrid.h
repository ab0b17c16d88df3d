#pragma once

#include "engine/tilemodel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class TileRow;

/// The grid of a tile window: one line of tile cells per row, top row first, each cell framed
/// by a thin border. Rebuilt whenever a row's or a tile's container signal fires; its size
/// follows the rows (200 points per grid unit, 167 per row). Owned by its tile window; GUI
/// thread.
class TileGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileGrid)

public:
    /// Makes the view of one tile; `row` is the index of the row it first shows in. The view
    /// is kept until its tile leaves the grid, also when the tile moves to another row.
    using CellFactory =
        std::function<QWidget *(const TileModelPtr &tile, int row, QWidget *parent)>;

    explicit TileGrid(CellFactory factory, QWidget *parent = nullptr);

    /// Shows `rows` (not owned) and watches them.
    void setRows(const QList<TileRow *> &rows);
    /// Watches `rows` and shows them with the next rebuild, once the change in hand is
    /// complete: the changes of one burst, and the rebuilds they ask for, make one rebuild.
    void scheduleRows(const QList<TileRow *> &rows);
    /// The grid units of each row (a wide tile 2, any other 1).
    QList<int> rowUnits() const;
    /// The size the window gives the grid.
    QSize gridSize() const;

signals:
    /// The layout was built again (its size may have changed).
    void rebuilt();

private:
    void watch(const QList<TileRow *> &rows);
    void rebuild();
    void scheduleRebuild();

    CellFactory m_factory;
    QList<QPointer<TileRow>> m_rows;
    struct Cell {
        QPointer<QWidget> view;
        QPointer<QWidget> border;
    };
    QHash<const TileModel *, Cell> m_cells;
    bool m_rebuildPending = false;
};
