/*
 * Converts a tile kind to its stored text and back through one shared table.
 */
#include "engine/tiletype.h"

#include "storage/rawvaluetable.h"

namespace {

// Changing a text here leaves values already stored under the old one without a match.
constexpr RawValue<TileType> rawValues[] = {
    {TileType::text, u"text"},         {TileType::chart, u"chart"},
    {TileType::activity, u"activity"}, {TileType::progressCircular, u"progressCircular"},
    {TileType::toggle, u"toggle"},     {TileType::intervalTimer, u"intervalTimer"},
};

} // namespace

QString TileTypes::rawValue(TileType type) {
    return RawValues::text(rawValues, type);
}

std::optional<TileType> TileTypes::fromRawValue(QStringView text) {
    return RawValues::value(rawValues, text);
}
