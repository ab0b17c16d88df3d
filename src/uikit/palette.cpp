/*
 * Looks up colours by name in a table parsed once from a JSON resource and picks the light or dark
 * value at each call. The accessors for single colours and for tile colours go through namedColor,
 * which asks isDarkAppearance; that reads the override first, then the application palette. The
 * system colours make the same choice but bypass the table. The environment setup works by
 * replacing the application palette, so later lookups follow it by themselves.
 */
#include "uikit/palette.h"

#include "uikit/appearancestyle.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QStyle>

#include <atomic>

namespace {

struct NamedColor {
    QColor light;
    QColor dark;
};

// "#RRGGBB" or "#RRGGBBAA" (alpha last, as the table is written by hand).
QColor parseColor(const QString &text) {
    // Text of another length or without the # gives an invalid QColor, which loadTable takes as a
    // missing value. For "#33669980" the colour is 0x336699 and the alpha 0x80, that is 128 of
    // 255; without the last two digits the alpha stays 255.
    if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9)) {
        return {};
    }
    bool ok = false;
    const uint rgb = text.mid(1, 6).toUInt(&ok, 16);
    if (!ok) {
        return {};
    }
    int alpha = 255;
    if (text.size() == 9) {
        alpha = text.mid(7, 2).toInt(&ok, 16);
        if (!ok) {
            return {};
        }
    }
    QColor color = QColor::fromRgb(QRgb(rgb));
    color.setAlpha(alpha);
    return color;
}

// A resource that cannot be opened or holds no JSON object gives an empty table, and every name
// then resolves to the fallback grey.
QHash<QString, NamedColor> loadTable() {
    QHash<QString, NamedColor> table;
    QFile file(QStringLiteral(":/colors/colors.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return table;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QColor light = parseColor(entry.value(QLatin1String("light")).toString());
        QColor dark = parseColor(entry.value(QLatin1String("dark")).toString());
        // The light value is required, and an entry without one is left out; a missing or
        // malformed dark value falls back to the light one, so both stored colours are valid.
        if (!light.isValid()) {
            continue;
        }
        table.insert(it.key(), {light, dark.isValid() ? dark : light});
    }
    return table;
}

const QHash<QString, NamedColor> &table() {
    // Loaded on the first lookup and kept for the run, even when it came out empty: a failed load
    // is not retried.
    static const QHash<QString, NamedColor> colors = loadTable();
    return colors;
}

// -1: follow the window palette; 0 light; 1 dark.
std::atomic<int> appearanceOverride{-1};

const QColor fallback(0x80, 0x80, 0x80);

} // namespace

bool Palette::isDarkAppearance() {
    const int forced = appearanceOverride.load();
    // Tested before the application is, so an override works even without a QGuiApplication.
    if (forced >= 0) {
        return forced == 1;
    }
    if (!qGuiApp) {
        return false;
    }
    const QPalette palette = QGuiApplication::palette();
    // Dark means a window darker than its text: with the dark palette set below, lightness 30
    // against 235. Equal values count as light.
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

void Palette::setDarkAppearanceOverride(std::optional<bool> dark) {
    // Takes effect at the next lookup; nothing here repaints what was already drawn with the old
    // colours.
    appearanceOverride.store(dark ? (*dark ? 1 : 0) : -1);
}

bool Palette::hasNamedColor(const QString &name) {
    return table().contains(name);
}

QColor Palette::namedColor(const QString &name) {
    const auto it = table().constFind(name);
    if (it == table().constEnd()) {
        return fallback;
    }
    // The colour returned is a copy for the present appearance, so a caller that keeps it must ask
    // again after a change.
    return isDarkAppearance() ? it->dark : it->light;
}

QColor Palette::color(TileColor tileColor) {
    return namedColor(TileColors::assetName(tileColor));
}

// clang-format off
QColor Palette::tileRed() { return namedColor(QStringLiteral("TileRed")); }
QColor Palette::tileGreen() { return namedColor(QStringLiteral("TileGreen")); }
QColor Palette::tileBlue() { return namedColor(QStringLiteral("TileBlue")); }
QColor Palette::tilePurple() { return namedColor(QStringLiteral("TilePurple")); }
QColor Palette::tileTeal() { return namedColor(QStringLiteral("TileTeal")); }
QColor Palette::tileIndigo() { return namedColor(QStringLiteral("TileIndigo")); }
QColor Palette::tilePink() { return namedColor(QStringLiteral("TilePink")); }
QColor Palette::tileBorder() { return namedColor(QStringLiteral("TileBorder")); }
QColor Palette::controlShadow() { return namedColor(QStringLiteral("ControlShadow")); }
QColor Palette::controlShadowHighlight() { return namedColor(QStringLiteral("ControlShadowHighlight")); }
QColor Palette::controlOuterSelection() { return namedColor(QStringLiteral("ControlOuterSelection")); }
QColor Palette::controlBackground() { return namedColor(QStringLiteral("ControlBackground")); }
QColor Palette::controlText() { return namedColor(QStringLiteral("ControlText")); }
QColor Palette::textIndicator() { return namedColor(QStringLiteral("TextIndicator")); }
QColor Palette::chartBar() { return namedColor(QStringLiteral("ChartBar")); }
QColor Palette::controlDrawnGlyphs() { return namedColor(QStringLiteral("ControlDrawnGlyphs")); }
QColor Palette::customAccentColor() { return namedColor(QStringLiteral("CustomAccentColor")); }
// clang-format on

QColor Palette::systemBlue() {
    return isDarkAppearance() ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF);
}

QColor Palette::systemPurple() {
    return isDarkAppearance() ? QColor(0xBF, 0x5A, 0xF2) : QColor(0xAF, 0x52, 0xDE);
}

QColor Palette::systemYellow() {
    return isDarkAppearance() ? QColor(0xFF, 0xD6, 0x0A) : QColor(0xFF, 0xCC, 0x00);
}

void Palette::applyAppearanceFromEnvironment() {
    const QString appearance = qEnvironmentVariable("QUORBEL_APPEARANCE");
    if (appearance != u"dark" && appearance != u"light") {
        return;
    }
    // The style goes in before the palette, because the light branch takes its palette from the
    // style just installed.
    QApplication::setStyle(new AppearanceStyle);
    if (appearance == u"light") {
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    QPalette dark;
    const QColor window(0x1E, 0x1E, 0x1E);
    const QColor base(0x2A, 0x2A, 0x2A);
    const QColor text(0xEB, 0xEB, 0xEB);
    const QColor disabledText(0x7F, 0x7F, 0x7F);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, disabledText);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4A));
    dark.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x41, 0x9C, 0xFF));
    dark.setColor(QPalette::LinkVisited, QColor(0xBF, 0x5A, 0xF2));
    // setColor without a group sets the role in every group, so this must come after the calls
    // above, or they would overwrite the disabled text: Text is 0xEB grey when active or inactive
    // and 0x7F grey when disabled.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, disabledText);
    }
    QApplication::setPalette(dark);
}
