/*
 * Draws a fixed square of `side` points in the middle of whatever size the widget is given, so a
 * stretched button keeps its swatch size; selection, colour and pressed state are read afresh at
 * every paint.
 */
#include "tiles/colorbutton.h"

#include "uikit/palette.h"
#include "uikit/symbolimage.h"
#include "uikit/textstyle.h"

#include <QPainter>

ColorButton::ColorButton(TileColor color, std::function<void(TileColor)> action, bool selected,
                         QWidget *parent)
    : ColorSwatch(color, std::move(action), selected, parent) {
    // Set here in the body, after the base constructor has run, so these values replace whatever
    // it chose.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(QString());
    setToolTip(QString());
}

QColor ColorButton::backgroundColor() const {
    return isSelected() ? Palette::systemBlue() : QColor(Qt::transparent);
}

QColor ColorButton::swatchColor() const {
    return Palette::color(color());
}

QSize ColorButton::sizeHint() const {
    return {side, side};
}

void ColorButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    p.fillRect(frame, backgroundColor());
    // The symbol at body-text size, centred in the 16-point frame.
    const qreal symbol = TextStyle::font(TextStyle::Role::body).pixelSize();
    const QRectF circle(frame.center().x() - symbol / 2, frame.center().y() - symbol / 2, symbol,
                        symbol);
    QColor color = swatchColor();
    // `darker(120)` divides the brightness by 1.2 while the button is held: 240 becomes 200.
    if (isDown()) {
        color = color.darker(120);
    }
    SymbolImage::paint(p, QStringLiteral("circle.fill"), circle, color);
}
