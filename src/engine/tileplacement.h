#pragma once

#include "engine/tileposition.h"

#include <QList>
#include <QUuid>

#include <optional>

class TileRow;

/// Where a new tile goes in a grid of rows, within the grid limits: the row an automatic tile
/// takes and the place of a tile added by hand next to another. Plain functions over the rows;
/// they decide and never change the grid.
namespace TilePlacement {

/// The row of the grid that holds the tile with `id`, or -1.
qsizetype rowOf(const QList<TileRow *> &rows, const QUuid &id);

/// Whether row `row` exists and holds fewer tiles than `maximumColumns`.
bool rowHasRoom(const QList<TileRow *> &rows, qsizetype row, qint64 maximumColumns);

/// Whether no automatic tile fits: every row is full and no row may be added. An empty grid
/// gets its first row before the test, so it is never full.
bool isFull(const QList<TileRow *> &rows, qint64 maximumColumns, qint64 maximumRows);

/// The row for an automatic tile of a grid with at least one row: the topmost of the rows with
/// the fewest tiles when it has room, else `rows.size()` (a new row at the bottom) while rows
/// may be added, else nullopt.
std::optional<qsizetype> automaticRow(const QList<TileRow *> &rows, qint64 maximumColumns,
                                      qint64 maximumRows);

/// The place of a tile added by hand.
struct Place {
    enum class Kind {
        nowhere,          ///< the reference tile is in no row: nothing is added
        rightOfReference, ///< in `row`, right after the reference tile
        endOfRow,         ///< at the end of `row`
        newRow,           ///< a new row at `row`, after the last one
        tooManyRows,      ///< a row would be needed beyond the row limit
    };
    Kind kind = Kind::nowhere;
    qsizetype row = -1;

    friend bool operator==(const Place &, const Place &) = default;
};

/// Right of the reference in its row, or, when that row is full, as for `below`. Below: the
/// first row under the reference's row with room; when none has room, the row right under it
/// (a new row when the reference's row is the last), unless that row is past the row limit.
Place manualPlace(const QList<TileRow *> &rows, const TilePosition &position, qint64 maximumColumns,
                  qint64 maximumRows);

} // namespace TilePlacement
