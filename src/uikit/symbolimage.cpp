/*
 * Renders named SVG resources as tinted pixmaps with two levels of caching: parsed renderers stay
 * in a map, while finished pixmaps go to QPixmapCache, which may evict them. Both paint and icon
 * go through pixmap and so share its entries. For an unknown name pixmap gives a fully transparent
 * picture, whereas paint draws nothing.
 */
#include "uikit/symbolimage.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace {

QString iconPath(const QString &name) {
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

// The cache owns the renderer, so callers must not delete it. A file that fails to load is stored
// as null, which callers must test for, and is not parsed again on the next request. The map has
// no lock.
QSvgRenderer *renderer(const QString &name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto svg = std::make_shared<QSvgRenderer>(iconPath(name));
        it = cache.insert(name, svg->isValid() ? svg : nullptr);
    }
    return it->get();
}

} // namespace

bool SymbolImage::exists(const QString &name) {
    return QFile::exists(iconPath(name));
}

QPixmap SymbolImage::pixmap(const QString &name, int size, const QColor &color,
                            qreal devicePixelRatio) {
    // Device pixels, rounded up: 15 at a ratio of 1.5 is 22.5 and becomes 23. At least 1, so the
    // image is never null.
    const int side = std::max(1, int(std::ceil(size * devicePixelRatio)));
    // Animated views repaint their symbols many times a second; render each look once.
    const QString key = QStringLiteral("quorbel-symbol:%1:%2:%3:%4")
                            .arg(name)
                            .arg(side)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    // The key needs the ratio besides the side: 16 at 2.0 and 32 at 1.0 both have 32 pixels but
    // differ in logical size.
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (QSvgRenderer *svg = renderer(name)) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(0, 0, side, side));
        // The icons are drawn in black; keep their shape and take the wanted colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    // Set before the insert, so that a cached copy carries the ratio as well.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon SymbolImage::icon(const QString &name, const QColor &color) {
    QIcon icon;
    // Every size and ratio up front: a window moved to a high-density screen keeps a sharp
    // symbol, and the icon never scales a pixmap of another size.
    for (const int size : {16, 24, 32}) {
        for (const qreal ratio : {1.0, 2.0}) {
            icon.addPixmap(pixmap(name, size, color, ratio));
        }
    }
    return icon;
}

void SymbolImage::paint(QPainter &painter, const QString &name, const QRectF &rect,
                        const QColor &color) {
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0 || !renderer(name)) {
        return;
    }
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A painter that enlarges gets a pixmap with more pixels instead of a stretched one; a zero or
    // negative factor, as in a mirrored view, counts as 1 below.
    const qreal scale = painter.worldTransform().m11();
    const QPixmap image =
        pixmap(name, int(std::ceil(side)), color, ratio * (scale > 0 ? scale : 1.0));
    // The source is in pixmap pixels, the target in painter units, so a side that was rounded up
    // still fits the square.
    painter.drawPixmap(square, image, QRectF(0, 0, image.width(), image.height()));
}
