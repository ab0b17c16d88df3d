#pragma once

#include <QFont>

/// The text styles the tile views draw with, at their sizes in points (one point is one
/// device-independent pixel here). Plain functions; GUI thread.
namespace TileFonts {

QFont largeTitle();
QFont headline();
QFont body();
QFont callout();
QFont caption();
/// `font` bold.
QFont bold(QFont font);
/// `font` in the fixed-pitch family of the system.
QFont monospaced(const QFont &font);

} // namespace TileFonts
