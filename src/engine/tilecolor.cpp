#include "engine/tilecolor.h"

namespace {

struct Entry {
    TileColor color;
    const char16_t *raw;
    const char16_t *asset;
};

// Stored texts are spelled out rather than derived from the enumerator names, so renaming an
// identifier can never change a file format.
constexpr Entry entries[] = {
    {TileColor::red, u"red", u"TileRed"},    {TileColor::green, u"green", u"TileGreen"},
    {TileColor::blue, u"blue", u"TileBlue"}, {TileColor::purple, u"purple", u"TilePurple"},
    {TileColor::teal, u"teal", u"TileTeal"}, {TileColor::indigo, u"indigo", u"TileIndigo"},
};

const Entry &entry(TileColor color) {
    return entries[static_cast<int>(color)];
}

} // namespace

QString TileColors::rawValue(TileColor color) {
    return QString::fromUtf16(entry(color).raw);
}

std::optional<TileColor> TileColors::fromRawValue(QStringView text) {
    for (const auto &e : entries) {
        if (text == QStringView(e.raw)) {
            return e.color;
        }
    }
    return std::nullopt;
}

QString TileColors::assetName(TileColor color) {
    return QString::fromUtf16(entry(color).asset);
}
