#include "engine/tilesize.h"

namespace {

struct Entry {
    TileSize size;
    const char16_t *raw;
};

// Spelled out so renaming an identifier can never change a file format.
constexpr Entry entries[] = {
    {TileSize::single, u"single"},
    {TileSize::wide, u"wide"},
};

} // namespace

QString TileSizes::rawValue(TileSize size) {
    return QString::fromUtf16(entries[static_cast<int>(size)].raw);
}

std::optional<TileSize> TileSizes::fromRawValue(QStringView text) {
    for (const auto &e : entries) {
        if (text == QStringView(e.raw)) {
            return e.size;
        }
    }
    return std::nullopt;
}
