#pragma once

#include <QList>
#include <QSize>

/// The size of a tile window's grid from the width of its rows in grid units (a wide tile
/// counts 2, any other 1): 200 points per unit less 2, 167 per row less 30, never below 0.
class TileGridSize final {
public:
    TileGridSize() = delete;

    static constexpr int unitWidth = 200;
    static constexpr int rowHeight = 167;

    static QSize compute(const QList<int> &rowUnits);
};
