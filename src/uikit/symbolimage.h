#pragma once

#include <QColor>
#include <QIcon>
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
/// The symbol as an icon in `color` for menus, tab bars and tool buttons: drawn at the sizes
/// those ask for, on ordinary and high-density screens alike.
QIcon icon(const QString &name, const QColor &color);

} // namespace SymbolImage
