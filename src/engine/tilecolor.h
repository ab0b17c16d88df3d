#pragma once

#include <QString>

#include <array>
#include <optional>

/// One of the six tile background colours; a plain value, stored as its raw text.
enum class TileColor { red, green, blue, purple, teal, indigo };

namespace TileColors {

/// Every colour in menu order: red, green, blue, purple, teal, indigo.
inline constexpr std::array<TileColor, 6> allCases = {TileColor::red,  TileColor::green,
                                                      TileColor::blue, TileColor::purple,
                                                      TileColor::teal, TileColor::indigo};

/// The stored text ("red" …).
QString rawValue(TileColor color);
/// The colour whose stored text is exactly `text` (case-sensitive), or nullopt.
std::optional<TileColor> fromRawValue(QStringView text);
/// The name of the colour asset that paints it ("TileRed" …).
QString assetName(TileColor color);

} // namespace TileColors
