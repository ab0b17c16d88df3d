/*
 * Converts a tile size to its stored text and back through one table, so both directions use the
 * same spelling.
 */
#include "engine/tilesize.h"

#include "storage/rawvaluetable.h"

namespace {

constexpr RawValue<TileSize> rawValues[] = {
    {TileSize::single, u"single"},
    {TileSize::wide, u"wide"},
};

} // namespace

QString TileSizes::rawValue(TileSize size) {
    return RawValues::text(rawValues, size);
}

std::optional<TileSize> TileSizes::fromRawValue(QStringView text) {
    return RawValues::value(rawValues, text);
}
