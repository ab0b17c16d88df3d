#pragma once

#include <QString>

#include <array>
#include <optional>

/// The kind of a tile: how its value is drawn and, for activity tiles, how it counts texts.
/// A plain value, stored as its raw text.
enum class TileType { text, chart, activity, progressCircular, toggle, intervalTimer };

namespace TileTypes {

/// Every kind in declaration order.
inline constexpr std::array<TileType, 6> allCases = {TileType::text,     TileType::chart,
                                                     TileType::activity, TileType::progressCircular,
                                                     TileType::toggle,   TileType::intervalTimer};

/// The stored text ("text", "progressCircular" …).
QString rawValue(TileType type);
/// The kind whose stored text is exactly `text` (case-sensitive), or nullopt.
std::optional<TileType> fromRawValue(QStringView text);

} // namespace TileTypes
