#pragma once

class TileModel;

/// Where a tile is added by hand, next to a reference tile of the grid: `right` (after it in
/// its row) or `below` (in a row below). A plain value; the reference is only read during the
/// call that takes the position.
struct TilePosition {
    enum class Kind { right, below };

    Kind kind = Kind::right;
    const TileModel *reference = nullptr;

    static TilePosition right(const TileModel *tile) { return {Kind::right, tile}; }
    static TilePosition below(const TileModel *tile) { return {Kind::below, tile}; }
};
