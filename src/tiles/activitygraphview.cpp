#include "tiles/activitygraphview.h"

#include "engine/tilemodel.h"
#include "tiles/tilepainting.h"
#include "uikit/palette.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr qreal frameWidth = 160;
constexpr qreal frameHeight = 80;
constexpr qreal barWidth = 2;
constexpr qreal barPadding = 1;

} // namespace

ActivityGraphView::ActivityGraphView(TileModel *model, QWidget *parent,
                                     const TileViewTiming &timing)
    : TileContentView(model, timing, parent) {
    // A precise timer: the samples are counts per second and a coarse timer would skew them.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(timing.tickMs);
    connect(&m_timer, &QTimer::timeout, this, &ActivityGraphView::tick);
    if (model) {
        connect(model, &TileModel::didReset, this, &ActivityGraphView::reset);
    }
    m_timer.start();
}

void ActivityGraphView::tick() {
    // The samples go on off screen: the graph shows the last seconds when it is seen again.
    m_sampler.tick(model() ? model()->updatesCount() : 0);
    if (TilePainting::isOnScreen(this)) {
        update();
    }
}

void ActivityGraphView::reset() {
    m_sampler.reset();
}

QSize ActivityGraphView::sizeHint() const {
    return {int(frameWidth), contentHeight};
}

QRectF ActivityGraphView::graphFrame() const {
    return {(width() - frameWidth) / 2, (height() - frameHeight) / 2, frameWidth, frameHeight};
}

QList<QRectF> ActivityGraphView::barRects() const {
    QList<QRectF> rects;
    const QRectF frame = graphFrame();
    const auto &heights = m_sampler.displayHeights();
    // Each bar takes 4 points, its own 2 and 1 of padding on either side, so 20 bars span 80 and
    // the first starts 39 left of the centre.
    const qreal slot = barWidth + 2 * barPadding;
    const qreal rowWidth = slot * heights.size();
    // The bar row is as high as its tallest bar (30 once anything was counted) and centred
    // in the frame; its baseline is kept there so the bars never jump.
    const qreal baseline = frame.center().y() + ActivitySampler::maximumBarHeight / 2 + barPadding;
    qreal x = frame.center().x() - rowWidth / 2 + barPadding;
    for (const ValuePoint &bar : heights) {
        rects << QRectF(x, baseline - barPadding - bar.value, barWidth, bar.value);
        x += slot;
    }
    return rects;
}

bool ActivityGraphView::event(QEvent *event) {
    // Opaque over the tile gradient: the graph's redraw each second repaints the graph alone,
    // not the window and the whole tile under it.
    TilePainting::keepOwnBackdrop(this, event);
    return TileContentView::event(event);
}

void ActivityGraphView::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        TilePainting::drawBackdrop(p, this, event->region(), model());
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::systemYellow());
    for (const QRectF &bar : barRects()) {
        if (bar.height() > 0) {
            const qreal radius = std::min(2.0, bar.height() / 2);
            p.drawRoundedRect(bar, radius, radius);
        }
    }
    const QRectF frame = graphFrame();
    const QColor rule = Palette::controlDrawnGlyphs();
    const qreal top = frame.top() + 10;
    const qreal bottom = std::min(frame.bottom() - 1, qreal(height() - 1));
    TilePainting::drawDivider(p, frame.left(), frame.right(), top, rule);
    TilePainting::drawDivider(p, frame.left(), frame.right(), (top + bottom) / 2, rule);
    TilePainting::drawDivider(p, frame.left(), frame.right(), bottom, rule);
}
