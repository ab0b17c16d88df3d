/*
 * Sizes the grid from its widest row and its number of rows.
 */
#include "shell/tilegridsize.h"

#include <algorithm>

QSize TileGridSize::compute(const QList<int> &rowUnits) {
    int widest = 0;
    for (const int units : rowUnits) {
        widest = std::max(widest, units);
    }
    // Rows of 3 and 2 units give 598 by 304; an empty list is clamped to 0 by 0.
    const int width = widest * unitWidth - 2;
    const int height = int(rowUnits.size()) * rowHeight - 30;
    return {std::max(width, 0), std::max(height, 0)};
}
