#pragma once

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QEvent;
class QPainter;
class QRegion;
class QWidget;
class TileModel;

/// Drawing helpers shared by the tile content views. Text is always laid out as plain text
/// (log values are never read as mark-up). GUI thread.
namespace TilePainting {

/// The soft black shadow of the tile texts: black at opacity 0.33, radius 1, no offset.
inline constexpr qreal textShadowOpacity = 0.33;

/// A text laid out for drawing: its lines with their baselines, and the box they fill (without
/// the shadow, which reaches at most one point beyond it).
struct TextBlock {
    struct PlacedLine {
        QString text;
        QPointF baseline;
    };
    QList<PlacedLine> lines;
    QRectF bounds;
};

/// How `drawText` lays `text` out in `rect`. `width`: the one-line width of `text` in `font`
/// (textWidth()) when the caller measured it already.
TextBlock layoutText(const QRectF &rect, const QString &text, const QFont &font,
                     Qt::Alignment alignment = Qt::AlignCenter,
                     std::optional<qreal> width = std::nullopt);
/// Draws a laid-out text, with the tiles' text shadow when `shadow` is set.
void drawTextBlock(QPainter &painter, const TextBlock &block, const QFont &font,
                   const QColor &color, bool shadow);
/// Lays `text` out in `rect` (centred, wrapped at words or anywhere, at most as many lines as
/// fit, the last one elided) and draws it with the tiles' text shadow when `shadow` is set.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, bool shadow, Qt::Alignment alignment = Qt::AlignCenter);
/// Whether anything `widget` paints can be seen: it is visible and its window is exposed (not
/// minimised, not on another desktop). A view that is not on screen skips its redraws and
/// animations; its window repaints it whole when it is exposed again.
bool isOnScreen(const QWidget *widget);
/// The name of the dynamic property (bool) of a window whose whole background is the tile
/// gradient, as a tile window's: a view in it may paint what lies under it itself and be
/// opaque, so a redraw of the view does not repaint the window and the tile frame beneath it.
inline constexpr const char *gradientWindowProperty = "quorbelTileGradient";
/// The tile gradient of a window `height` high: pink at its top to purple at its bottom.
QLinearGradient windowGradient(qreal height);
/// Whether `widget` sits in a window painted with the tile gradient.
bool isOverTileGradient(const QWidget *widget);
/// For a view that paints what lies under it itself (drawBackdrop()), from its event(): on
/// its show or a new parent, makes it opaque exactly when it sits over the tile gradient, so
/// that a redraw of the view repaints the view alone.
void keepOwnBackdrop(QWidget *widget, const QEvent *event);
/// Paints `region` of `widget` (in its coordinates) as its window and its tile show there:
/// the window's tile gradient, under the colour of `tile` if it has one. Fills the region's
/// bounds, so the painter must be clipped to the region (as in a paint event of it).
void drawBackdrop(QPainter &painter, const QWidget *widget, const QRegion &region,
                  const TileModel *tile);
/// The one-line width of `text` in `font`.
qreal textWidth(const QString &text, const QFont &font);
/// The placeholder of an empty tile: `lines` thin rules (1 or 2) in a frame 30 high and at most
/// 120 wide, centred in `rect`, in the drawn-glyph colour.
void drawPlaceholder(QPainter &painter, const QRectF &rect, int lines);
/// A horizontal divider line 1 point thick with its top at `y`.
void drawDivider(QPainter &painter, qreal left, qreal right, qreal y, const QColor &color);

} // namespace TilePainting
