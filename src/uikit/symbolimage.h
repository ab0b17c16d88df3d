#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

/// Our stand-ins for the named system symbols: the SVG files under :/icons/ ("circle.fill",
/// "poweron" …), tinted with one colour when drawn. Plain functions; GUI thread.
namespace SymbolImage {

/// Whether an icon of that name ships with the program.
bool exists(const QString &name);
/// Draws the symbol into `rect` (kept square and centred) in `color`; nothing for an unknown name.
void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &color);
/// The symbol as a square pixmap of `size` device-independent pixels.
QPixmap pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0);

} // namespace SymbolImage
