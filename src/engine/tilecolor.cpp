/*
 * Translates tile colours to and from their stored text through one table, and to asset names
 * through an array indexed by the enum's value.
 */
#include "engine/tilecolor.h"

#include "storage/rawvaluetable.h"

namespace {

constexpr RawValue<TileColor> rawValues[] = {
    {TileColor::red, u"red"},       {TileColor::green, u"green"}, {TileColor::blue, u"blue"},
    {TileColor::purple, u"purple"}, {TileColor::teal, u"teal"},   {TileColor::indigo, u"indigo"},
};

// The colour assets, in case order.
constexpr const char16_t *assets[] = {u"TileRed",    u"TileGreen", u"TileBlue",
                                      u"TilePurple", u"TileTeal",  u"TileIndigo"};

} // namespace

QString TileColors::rawValue(TileColor color) {
    return RawValues::text(rawValues, color);
}

std::optional<TileColor> TileColors::fromRawValue(QStringView text) {
    return RawValues::value(rawValues, text);
}

// The enum value is the index, so purple (3) gives "TilePurple"; a reordered enum needs the array
// reordered with it.
QString TileColors::assetName(TileColor color) {
    return QString::fromUtf16(assets[static_cast<int>(color)]);
}
