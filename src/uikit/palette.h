#pragma once

#include "engine/tilecolor.h"

#include <QColor>
#include <QString>

#include <optional>

/// The named colours every view draws with, read once from the colour table resource
/// (:/colors/colors.json, each name with a light and a dark value); the dark value is used
/// while the application's window palette is dark. Shared for the whole run; GUI thread.
namespace Palette {

/// The colour of the asset `name`; a neutral grey when the table has no such name.
QColor namedColor(const QString &name);
/// Whether the named table holds `name`.
bool hasNamedColor(const QString &name);
/// The colour that paints a tile colour (its asset "TileRed" …).
QColor color(TileColor tileColor);
/// Whether the window palette counts as dark, which selects the dark values.
bool isDarkAppearance();
/// Replaces the test of the window palette (for the gallery and tests); nullopt restores it.
void setDarkAppearanceOverride(std::optional<bool> dark);

QColor tileRed();
QColor tileGreen();
QColor tileBlue();
QColor tilePurple();
QColor tileTeal();
QColor tileIndigo();
QColor tilePink();
QColor tileBorder();
QColor controlShadow();
QColor controlShadowHighlight();
QColor controlOuterSelection();
QColor controlBackground();
QColor controlText();
QColor textIndicator();
QColor chartBar();
QColor controlDrawnGlyphs();
QColor customAccentColor();

/// Follows the environment variable QUORBEL_APPEARANCE ("dark" or "light"): the Fusion style
/// with a dark or light window palette, for desktops whose theme Qt cannot read and for
/// screenshots. Anything else leaves the desktop's palette. Call once, after QApplication.
void applyAppearanceFromEnvironment();

/// The platform's standard colours, which are not named assets.
QColor systemBlue();
QColor systemPurple();
QColor systemYellow();

} // namespace Palette
