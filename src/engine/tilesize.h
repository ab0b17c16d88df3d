#pragma once

#include <QString>

#include <array>
#include <optional>

/// The width of a tile: one grid unit or two. A wide tile still counts as one tile of its row.
/// A plain value, stored as its raw text.
enum class TileSize { single, wide };

namespace TileSizes {

/// Both sizes in declaration order.
inline constexpr std::array<TileSize, 2> allCases = {TileSize::single, TileSize::wide};

/// The stored text ("single" or "wide").
QString rawValue(TileSize size);
/// The size whose stored text is exactly `text` (case-sensitive), or nullopt.
std::optional<TileSize> fromRawValue(QStringView text);

} // namespace TileSizes
