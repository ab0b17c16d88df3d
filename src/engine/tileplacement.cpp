/*
 * Finds the row a tile is to go into, without changing any row. automaticRow() looks for the least
 * filled row of all, while manualPlace() starts at a reference tile and looks only from its row
 * downwards. Row numbers count from 0, and one equal to the number of rows stands for a row still
 * to be added.
 */
#include "engine/tileplacement.h"

#include "engine/tilemodel.h"
#include "engine/tilerow.h"

qsizetype TilePlacement::rowOf(const QList<TileRow *> &rows, const QUuid &id) {
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const auto &tile : rows[r]->tiles()) {
            if (tile->id() == id) {
                return r;
            }
        }
    }
    return -1;
}

bool TilePlacement::rowHasRoom(const QList<TileRow *> &rows, qsizetype row, qint64 maximumColumns) {
    if (row < 0 || row >= rows.size()) {
        return false;
    }
    return rows[row]->tiles().size() < maximumColumns;
}

bool TilePlacement::isFull(const QList<TileRow *> &rows, qint64 maximumColumns,
                           qint64 maximumRows) {
    // An empty list does not count as full, although automaticRow() finds no row in it either.
    if (rows.isEmpty() || rows.size() < maximumRows) {
        return false;
    }
    for (const TileRow *row : rows) {
        if (row->tiles().size() < maximumColumns) {
            return false;
        }
    }
    return true;
}

std::optional<qsizetype> TilePlacement::automaticRow(const QList<TileRow *> &rows,
                                                     qint64 maximumColumns, qint64 maximumRows) {
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    qsizetype chosen = 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        // Strictly smaller, so the topmost of equally filled rows wins: sizes 3, 2, 2 choose row
        // 1.
        if (rows[r]->tiles().size() < rows[chosen]->tiles().size()) {
            chosen = r;
        }
    }
    if (rows[chosen]->tiles().size() < maximumColumns) {
        return chosen;
    }
    if (rows.size() < maximumRows) {
        return rows.size();
    }
    return std::nullopt;
}

TilePlacement::Place TilePlacement::manualPlace(const QList<TileRow *> &rows,
                                                const TilePosition &position, qint64 maximumColumns,
                                                qint64 maximumRows) {
    if (!position.reference) {
        return {};
    }
    const qsizetype r = rowOf(rows, position.reference->id());
    if (r < 0) {
        return {};
    }
    if (position.kind == TilePosition::Kind::right && rowHasRoom(rows, r, maximumColumns)) {
        return {Place::Kind::rightOfReference, r};
    }
    for (qsizetype below = r + 1; below < rows.size(); ++below) {
        if (rowHasRoom(rows, below, maximumColumns)) {
            return {Place::Kind::endOfRow, below};
        }
    }
    // With at most 2 columns and 3 rows, and two full rows, a reference in row 0 gives the end of
    // row 1, and one in row 1 gives a new row 2.
    if (r + 1 >= maximumRows) {
        return {Place::Kind::tooManyRows, r + 1};
    }
    // Every row below is full: the one right under takes the tile all the same.
    return {r == rows.size() - 1 ? Place::Kind::newRow : Place::Kind::endOfRow, r + 1};
}
