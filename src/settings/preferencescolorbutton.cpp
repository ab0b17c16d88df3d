/*
 * Draws a round colour swatch by hand, in layers from back to front: backdrop, two shadows, the
 * circle itself, then the focus outline. Selection, press and focus are read afresh in the paint
 * method, so no drawing state is stored here. The constructor passes colour, action and selection
 * to the base class and fixes the frame size, which the size hint repeats.
 */
#include "settings/preferencescolorbutton.h"

#include "uikit/palette.h"
#include "uikit/symbolimage.h"
#include "uikit/tilefonts.h"

#include <QPainter>
#include <QPainterPath>

PreferencesColorButton::PreferencesColorButton(TileColor color,
                                               std::function<void(TileColor)> action, bool selected,
                                               QWidget *parent)
    : ColorSwatch(color, std::move(action), selected, parent) {
    setObjectName(TileColors::rawValue(color));
    setAccessibleName(TileColors::rawValue(color));
    setFixedSize(frameSide, frameSide);
    setFocusPolicy(Qt::TabFocus);
}

QColor PreferencesColorButton::backgroundColor() const {
    return isSelected() ? Palette::controlOuterSelection() : QColor(Qt::transparent);
}

QSize PreferencesColorButton::sizeHint() const {
    return {frameSide, frameSide};
}

void PreferencesColorButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the square in the widget: in the 20-unit frame (20 - 16) / 2.0 gives 2, so it spans
    // 2 to 18.
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    if (isSelected()) {
        QPainterPath rounded;
        rounded.addRoundedRect(square, 3, 3);
        painter.fillPath(rounded, backgroundColor());
    }
    // The symbol at body-text size, inset by 2 points in the square.
    const qreal symbol = std::min<qreal>(TileFonts::body().pixelSize(), side - 4);
    // The symbol is capped at 16 - 4 = 12, which puts the circle at 4 to 16 in the frame.
    const QRectF circle(square.center().x() - symbol / 2, square.center().y() - symbol / 2, symbol,
                        symbol);
    if (isSelected()) {
        // Both shadows must come before the circle, which covers all but a thin rim of each.
        SymbolImage::paint(painter, QStringLiteral("circle.fill"), circle.translated(0, -1),
                           Palette::controlShadow());
        SymbolImage::paint(painter, QStringLiteral("circle.fill"), circle.translated(0, 1),
                           Palette::controlShadowHighlight());
    }
    QColor color = Palette::color(this->color());
    if (isDown()) {
        color = color.darker(120);
    }
    SymbolImage::paint(painter, QStringLiteral("circle.fill"), circle, color);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Half the 1.5 pen width lies outside the path, so the 0.75 inset keeps the outline within
        // the square.
        painter.drawRoundedRect(square.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    }
}
