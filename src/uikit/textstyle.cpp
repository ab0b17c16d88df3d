#include "uikit/textstyle.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <vector>

QFont TextStyle::font(Role role) {
    switch (role) {
    case Role::largeTitle:
        return fixed(26);
    case Role::title:
        return fixed(22);
    case Role::title2:
        return fixed(17);
    case Role::title3:
        return fixed(15);
    case Role::headline:
        return fixed(13, QFont::Bold);
    case Role::body:
        return fixed(13);
    case Role::callout:
        return fixed(12);
    case Role::caption:
        return fixed(10);
    }
    return fixed(13);
}

QFont TextStyle::fixed(int pixels, QFont::Weight weight) {
    // The fonts made so far, for the application font they were made from: a font made anew
    // finds its face again through the font database each time it is measured or drawn, and
    // views ask for theirs in every paint. Per thread, as fonts may be made off the GUI thread.
    struct Made {
        int pixels;
        QFont::Weight weight;
        QFont font;
    };
    thread_local QFont base;
    thread_local std::vector<Made> made;
    const QFont application = QGuiApplication::font();
    if (application != base || application.resolveMask() != base.resolveMask()) {
        base = application;
        made.clear();
    }
    for (const Made &m : made) {
        if (m.pixels == pixels && m.weight == weight) {
            return m.font;
        }
    }
    QFont font = application;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    // Figures of equal width keep a changing number steady; the system fonts of the desktop
    // draw their digits tabular by default.
    made.push_back({pixels, weight, font});
    return font;
}

QFont TextStyle::family(const QString &family, QFont::StyleHint hint, int pixels,
                        QFont::Weight weight) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont TextStyle::bold(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

QFont TextStyle::smallCaps(QFont font) {
    font.setCapitalization(QFont::SmallCaps);
    return font;
}

QFont TextStyle::monospaced(const QFont &font) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() : 13);
    fixed.setWeight(font.weight());
    return fixed;
}
