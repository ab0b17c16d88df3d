#include "tiles/cachedtext.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

// The shadow reaches 0.8 beyond the glyphs and antialiasing one pixel more.
constexpr qreal shadowReach = 2;

// Whether the desktop draws text with subpixel (coloured) antialiasing. That needs an opaque
// surface, which a transparent pixmap is not, so such text is drawn straight onto the widget
// to keep its looks; only the layout is kept then.
bool usesSubpixelText(const QFont &font) {
    static const bool subpixel = [&font] {
        QImage probe(48, 32, QImage::Format_RGB32);
        probe.fill(Qt::white);
        {
            QPainter p(&probe);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPointF(2, 24), QStringLiteral("Wg8"));
        }
        for (int y = 0; y < probe.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x])) {
                    return true;
                }
            }
        }
        return false;
    }();
    return subpixel;
}

} // namespace

qreal CachedText::snapped(qreal offsetY, qreal dpr) {
    return dpr > 0 ? std::round(offsetY * dpr) / dpr : offsetY;
}

void CachedText::draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                      const QColor &color, bool shadow, Qt::Alignment alignment, qreal offsetY) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (m_renderCount == 0 || text != m_text || rect != m_rect || color != m_color ||
        shadow != m_shadow || alignment != m_alignment || dpr != m_dpr || font != m_font) {
        m_text = text;
        m_rect = rect;
        m_font = font;
        m_color = color;
        m_shadow = shadow;
        m_alignment = alignment;
        render(dpr);
    }
    const qreal shift = snapped(offsetY, dpr);
    if (m_direct) {
        painter.save();
        painter.translate(0, shift);
        TilePainting::drawTextBlock(painter, m_block, m_font, m_color, m_shadow);
        painter.restore();
        return;
    }
    if (!m_pixmap.isNull()) {
        painter.drawPixmap(m_origin + QPointF(0, shift), m_pixmap);
    }
}

void CachedText::render(qreal dpr) {
    ++m_renderCount;
    m_dpr = dpr;
    m_area = QRect();
    m_block = TilePainting::layoutText(m_rect, m_text, m_font, m_alignment);
    const TilePainting::TextBlock &block = m_block;
    if (block.lines.isEmpty()) {
        m_pixmap = QPixmap();
        return;
    }
    // The pixmap starts on a whole device pixel, so the glyphs fall on the same pixels as
    // when drawn straight onto the widget.
    const QRectF reach =
        block.bounds.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
    const QRect device = QRectF(reach.topLeft() * dpr, reach.bottomRight() * dpr).toAlignedRect();
    m_origin = QPointF(device.topLeft()) / dpr;
    m_area = QRectF(m_origin, QSizeF(device.size()) / dpr).toAlignedRect();
    m_direct = usesSubpixelText(m_font);
    if (m_direct) {
        m_pixmap = QPixmap();
        return;
    }
    // A new value mostly has as many digits as the last one: the pixmap is kept then.
    if (m_pixmap.size() != device.size()) {
        m_pixmap = QPixmap(device.size());
    }
    m_pixmap.setDevicePixelRatio(dpr);
    m_pixmap.fill(Qt::transparent);
    QPainter p(&m_pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(-m_origin);
    TilePainting::drawTextBlock(p, block, m_font, m_color, m_shadow);
}
