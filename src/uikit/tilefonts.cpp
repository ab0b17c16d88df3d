#include "uikit/tilefonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

QFont sized(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    // Figures of equal width keep a changing number steady; the system fonts of the desktop
    // draw their digits tabular by default.
    return font;
}

} // namespace

QFont TileFonts::largeTitle() {
    return sized(26);
}

QFont TileFonts::headline() {
    return sized(13, QFont::Bold);
}

QFont TileFonts::body() {
    return sized(13);
}

QFont TileFonts::callout() {
    return sized(12);
}

QFont TileFonts::caption() {
    return sized(10);
}

QFont TileFonts::bold(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

QFont TileFonts::monospaced(const QFont &font) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() : 13);
    fixed.setWeight(font.weight());
    return fixed;
}
