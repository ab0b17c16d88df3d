#include "tiles/tilepainting.h"

#include "engine/tilemodel.h"
#include "uikit/palette.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The width is kept for each line, because every line is aligned on its own.
struct Line {
    QString text;
    qreal width;
};

QList<Line> layoutLines(const QString &text, const QFont &font, qreal width, int maxLines,
                        std::optional<qreal> known) {
    QList<Line> lines;
    if (maxLines <= 1) {
        // One line takes the whole text, elided: no line breaking to do, and a text that fits
        // (as eliding would find) is measured once, or not at all when the caller did.
        const QFontMetricsF metrics(font);
        if (const qreal full = known ? *known : metrics.horizontalAdvance(text); full <= width) {
            lines.append({text, full});
            return lines;
        }
        const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
        lines.append({elided, metrics.horizontalAdvance(elided)});
        return lines;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetricsF metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line that fits takes the rest of the text, elided.
            const QString rest = text.mid(line.textStart());
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            lines.append({elided, metrics.horizontalAdvance(elided)});
            break;
        }
        const QString piece = text.mid(line.textStart(), line.textLength());
        lines.append({piece, line.naturalTextWidth()});
    }
    layout.endLayout();
    return lines;
}

} // namespace

qreal TilePainting::textWidth(const QString &text, const QFont &font) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

TilePainting::TextBlock TilePainting::layoutText(const QRectF &rect, const QString &text,
                                                 const QFont &font, Qt::Alignment alignment,
                                                 std::optional<qreal> width) {
    TextBlock block;
    if (text.isEmpty() || rect.width() <= 0) {
        return block;
    }
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();
    const int maxLines = std::max(1, int(std::floor(rect.height() / lineHeight)));
    // Line breaks of the value are shown as blanks: a tile value is one line of the log.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // A width measured of the text as given holds only where no line break became a blank.
    if (width && flat != text) {
        width.reset();
    }
    const QList<Line> lines = layoutLines(flat, font, rect.width(), maxLines, width);
    const qreal total = lineHeight * lines.size();
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter) {
        y = rect.top() + (rect.height() - total) / 2;
    } else if (alignment & Qt::AlignBottom) {
        y = rect.bottom() - total;
    }
    for (const Line &line : lines) {
        qreal x = rect.left();
        if (alignment & Qt::AlignHCenter) {
            x = rect.left() + (rect.width() - line.width) / 2;
        } else if (alignment & Qt::AlignRight) {
            x = rect.right() - line.width;
        }
        block.lines.append({line.text, QPointF(x, y + metrics.ascent())});
        block.bounds |= QRectF(x, y, line.width, lineHeight);
        y += lineHeight;
    }
    return block;
}

void TilePainting::drawTextBlock(QPainter &painter, const TextBlock &block, const QFont &font,
                                 const QColor &color, bool shadow) {
    if (block.lines.isEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(font);
    for (const TextBlock::PlacedLine &line : block.lines) {
        if (!shadow) {
            painter.setPen(color);
            painter.drawText(line.baseline, line.text);
            continue;
        }
        // Six passes over the same glyphs: shaped once, as drawing the text would shape it.
        QTextLayout layout(line.text, font, painter.device());
        layout.beginLayout();
        QTextLine shaped = layout.createLine();
        layout.endLayout();
        if (!shaped.isValid()) {
            continue;
        }
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // The runs' positions hold the baseline at the line's ascent.
        const QPointF origin = line.baseline - QPointF(0, shaped.ascent());
        QColor shade(0, 0, 0);
        shade.setAlphaF(float(textShadowOpacity * 0.4 * color.alphaF()));
        painter.setPen(shade);
        for (const QPointF &d : {QPointF(-0.8, 0), QPointF(0.8, 0), QPointF(0, -0.8),
                                 QPointF(0, 0.8), QPointF(0, 0)}) {
            for (const QGlyphRun &run : runs) {
                painter.drawGlyphRun(origin + d, run);
            }
        }
        painter.setPen(color);
        for (const QGlyphRun &run : runs) {
            painter.drawGlyphRun(origin, run);
        }
    }
    painter.restore();
}

void TilePainting::drawText(QPainter &painter, const QRectF &rect, const QString &text,
                            const QFont &font, const QColor &color, bool shadow,
                            Qt::Alignment alignment) {
    drawTextBlock(painter, layoutText(rect, text, font, alignment), font, color, shadow);
}

QLinearGradient TilePainting::windowGradient(qreal height) {
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, Palette::tilePink());
    gradient.setColorAt(1, Palette::tilePurple());
    return gradient;
}

bool TilePainting::isOverTileGradient(const QWidget *widget) {
    return widget && widget->window()->property(gradientWindowProperty).toBool();
}

void TilePainting::keepOwnBackdrop(QWidget *widget, const QEvent *event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        widget->setAttribute(Qt::WA_OpaquePaintEvent, isOverTileGradient(widget));
    }
}

void TilePainting::drawBackdrop(QPainter &painter, const QWidget *widget, const QRegion &region,
                                const TileModel *tile) {
    const QWidget *window = widget->window();
    // The window's gradient in the widget's coordinates, so each pixel gets the colour the
    // window gives it.
    const qreal top = widget->mapTo(window, QPoint(0, 0)).y();
    QLinearGradient gradient = windowGradient(window->height());
    gradient.setStart(0, -top);
    gradient.setFinalStop(0, window->height() - top);
    // One fill over the region's bounds: the painter of a paint event is clipped to the
    // region already, and each fill of a gradient costs a look-up of its colour table.
    const QRect bounds = region.boundingRect();
    painter.fillRect(bounds, gradient);
    if (const auto color = tile ? tile->backgroundColor() : std::nullopt) {
        painter.fillRect(bounds, Palette::color(*color));
    }
}

bool TilePainting::isOnScreen(const QWidget *widget) {
    if (!widget || !widget->isVisible()) {
        return false;
    }
    const QWindow *handle = widget->window()->windowHandle();
    return handle && handle->isExposed();
}

void TilePainting::drawDivider(QPainter &painter, qreal left, qreal right, qreal y,
                               const QColor &color) {
    // Reversed ends give a width of zero and not a rule drawn backwards.
    painter.fillRect(QRectF(left, y, std::max(0.0, right - left), 1), color);
}

void TilePainting::drawPlaceholder(QPainter &painter, const QRectF &rect, int lines) {
    const qreal width = std::min(120.0, rect.width());
    // In an area of 168 by 70 the frame starts at x 24 and y 20 and is 120 by 30.
    const QRectF frame(rect.center().x() - width / 2, rect.center().y() - 15, width, 30);
    const QColor color = Palette::controlDrawnGlyphs();
    drawDivider(painter, frame.left(), frame.right(), frame.top(), color);
    if (lines > 1) {
        // The rule grows downwards from its y, so one is subtracted to keep it inside the frame:
        // with a bottom of 50 it covers 49 to 50.
        drawDivider(painter, frame.left(), frame.right(), frame.bottom() - 1, color);
    }
}
