#include "engine/tiletype.h"

namespace {

struct Entry {
    TileType type;
    const char16_t *raw;
};

// Spelled out rather than derived from the enumerator names, so renaming an identifier can
// never change a file format.
constexpr Entry entries[] = {
    {TileType::text, u"text"},         {TileType::chart, u"chart"},
    {TileType::activity, u"activity"}, {TileType::progressCircular, u"progressCircular"},
    {TileType::toggle, u"toggle"},     {TileType::intervalTimer, u"intervalTimer"},
};

} // namespace

QString TileTypes::rawValue(TileType type) {
    return QString::fromUtf16(entries[static_cast<int>(type)].raw);
}

std::optional<TileType> TileTypes::fromRawValue(QStringView text) {
    for (const auto &e : entries) {
        if (text == QStringView(e.raw)) {
            return e.type;
        }
    }
    return std::nullopt;
}
