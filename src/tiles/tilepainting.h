#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

/// Drawing helpers shared by the tile content views. Text is always laid out as plain text
/// (log values are never read as mark-up). GUI thread.
namespace TilePainting {

/// The soft black shadow of the tile texts: black at opacity 0.33, radius 1, no offset.
inline constexpr qreal textShadowOpacity = 0.33;

/// Lays `text` out in `rect` (centred, wrapped at words or anywhere, at most as many lines as
/// fit, the last one elided) and draws it with the tiles' text shadow when `shadow` is set.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, bool shadow, Qt::Alignment alignment = Qt::AlignCenter);
/// The one-line width of `text` in `font`.
qreal textWidth(const QString &text, const QFont &font);
/// The placeholder of an empty tile: `lines` thin rules (1 or 2) in a frame 30 high and at most
/// 120 wide, centred in `rect`, in the drawn-glyph colour.
void drawPlaceholder(QPainter &painter, const QRectF &rect, int lines);
/// A horizontal divider line 1 point thick with its top at `y`.
void drawDivider(QPainter &painter, qreal left, qreal right, qreal y, const QColor &color);

} // namespace TilePainting
