#pragma once

#include "tiles/tilepainting.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

/// A tile text drawn once into a pixmap and then only copied: laying a text out and drawing it
/// with its shadow (six passes over its glyphs) costs far more than a copy, and a tile redraws
/// the same text many times (the frames of the jump effect, a repaint of what lies under it).
/// The pixmap is made again only when the text, its rectangle, font, colour, alignment, shadow
/// or the pixel ratio change; it sits on whole device pixels, so the glyphs land on the pixels
/// they would land on when drawn directly (blending through the pixmap may round an edge pixel
/// differently by a step or two of 255). A desktop with subpixel text gets the text drawn
/// directly from the kept layout. Owned by the view that draws it; GUI thread.
class CachedText final {
public:
    /// Draws as `TilePainting::drawText(painter, rect, text, font, color, shadow, alignment)`
    /// does, moved down by `offsetY` rounded to whole device pixels.
    void draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, bool shadow, Qt::Alignment alignment = Qt::AlignCenter,
              qreal offsetY = 0);
    /// What the last drawn text covers without the offset (shadow included), in the painter's
    /// coordinates; empty before the first drawing or for an empty text.
    QRect area() const { return m_area; }
    /// How often the pixmap was made, for tests.
    int renderCount() const { return m_renderCount; }
    /// `offsetY` as `draw` applies it at the pixel ratio `dpr`.
    static qreal snapped(qreal offsetY, qreal dpr);

private:
    void render(qreal dpr);

    QString m_text;
    QRectF m_rect;
    QFont m_font;
    QColor m_color;
    bool m_shadow = false;
    Qt::Alignment m_alignment;
    qreal m_dpr = 0;
    TilePainting::TextBlock m_block;
    bool m_direct = false;
    QPixmap m_pixmap;
    QPointF m_origin;
    QRect m_area;
    int m_renderCount = 0;
};
