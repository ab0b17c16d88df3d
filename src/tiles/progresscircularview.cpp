/*
 * Turns percentage texts into a ring that eases to each new fraction. The limiter's delivery
 * passes the tile's latest value to receive(), which stores the target in m_progress; animateTo()
 * then moves m_shown towards it. Painting takes the arc from m_shown and the label from
 * m_progress, so the number changes at once while the arc follows.
 */
#include "tiles/progresscircularview.h"

#include "engine/numerictext.h"
#include "engine/tilemodel.h"
#include "tiles/latestvaluelimiter.h"
#include "tiles/numberformat.h"
#include "tiles/tilepainting.h"
#include "uikit/effects.h"
#include "uikit/palette.h"
#include "uikit/textstyle.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ProgressCircularView::ProgressCircularView(TileModel *model, QWidget *parent,
                                           const TileViewTiming &timing)
    : TileContentView(model, timing, parent)
    , m_limiter(new LatestValueLimiter(timing.limitMs, this)) {
    m_animation.setDuration(Effects::quickEaseOutDurationMs);
    m_animation.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.toDouble();
        if (TilePainting::isOnScreen(this)) {
            update();
        }
    });
    if (model) {
        // The caption is rewritten after every value, once for a batch of them: the signal to
        // look at the latest value again, without a text made for every value in between.
        m_limiter->setDelivery([this] {
            if (this->model()) {
                receive(this->model()->value());
            }
        });
        m_limiter->followHeadline(model);
        connect(model, &TileModel::didReset, this, &ProgressCircularView::reset);
        // Picks up a value the tile already holds. It comes after setDelivery(), since a request
        // with no interval running is delivered at once.
        m_limiter->request();
    }
}

QString ProgressCircularView::labelText() const {
    // Halves round to even: a progress of 0.125 reads "12%".
    return NumberFormat::fixed(m_progress * 100, 0) + QLatin1Char('%');
}

void ProgressCircularView::receive(const QString &text) {
    // "45%" gives 0.45. A text without the sign, or without a number before it, leaves the last
    // value showing.
    if (!text.endsWith(QLatin1Char('%'))) {
        return;
    }
    double number = 0;
    if (!isNumericText(QStringView(text).chopped(1), &number)) {
        return;
    }
    m_isEmpty = false;
    double p = std::min(number / 100, 1.0);
    // Written as a negation so that NaN, which fails every comparison, becomes 0 just as "-5%"
    // does; "150%" was cut to 1 above.
    if (!(p >= 0)) {
        p = 0;
    }
    m_progress = p;
    animateTo(p);
}

void ProgressCircularView::reset() {
    // m_isEmpty is left alone, so a ring that has shown a value runs back to "0%" and not to the
    // placeholder.
    m_progress = 0;
    animateTo(0);
}

void ProgressCircularView::animateTo(double progress) {
    m_animation.stop();
    if (!TilePainting::isOnScreen(this)) {
        // Nobody sees the ring move; its window repaints it at its value when exposed.
        m_shown = progress;
        return;
    }
    // Starts from the fraction drawn now: a run stopped at 0.3 on its way to 0.5 goes on from 0.3
    // to a new 0.8 without a jump.
    m_animation.setStartValue(m_shown);
    m_animation.setEndValue(progress);
    m_animation.start();
    // The label and the end of the placeholder need a repaint even when the ring has no way to go,
    // as with a first "0%".
    update();
}

void ProgressCircularView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_isEmpty) {
        TilePainting::drawPlaceholder(p, area, 1);
        return;
    }
    const QRectF inner = area.adjusted(8, 8, -8, -8);
    const qreal side = std::min(inner.width(), inner.height());
    if (side <= 0) {
        return;
    }
    const QRectF circle(inner.center().x() - side / 2, inner.center().y() - side / 2, side, side);
    paintRing(p, circle);
    const QColor bar = Palette::chartBar();

    const double shown = std::clamp(m_shown, 0.0, 1.0);
    if (shown > 0) {
        // The negative span runs clockwise: 0.25 gives -1440 sixteenths, a quarter turn from the
        // top to three o'clock.
        p.setPen(QPen(bar, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Qt counts angles counter-clockwise from three o'clock in sixteenths of a degree.
        p.drawArc(circle, 90 * 16, -int(std::round(shown * 360 * 16)));
    }

    QFont font = TextStyle::bold(TextStyle::monospaced(TextStyle::font(TextStyle::Role::body)));
    font.setPixelSize(std::max(1, int(std::round(13 * 0.9))));
    m_label.draw(p, circle, labelText(), font, Qt::white, true);
}

void ProgressCircularView::paintRing(QPainter &painter, const QRectF &circle) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QColor bar = Palette::chartBar();
    // The pixmap covers the glow's reach around the circle and starts on a whole pixel.
    const qreal reach = 14;
    // The widest glow stroke is 26 wide and so extends 13 beyond the circle, just inside the
    // reach.
    const QRect area = circle.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    // These are the inputs of the cached picture; anything new that affects its look has to be
    // compared here too, or a stale ring is copied.
    if (m_ring.isNull() || m_ringCircle != circle || m_ringColor != bar ||
        m_ring.devicePixelRatio() != dpr) {
        m_ringCircle = circle;
        m_ringColor = bar;
        m_ring = QPixmap(QSizeF(QSizeF(area.size()) * dpr).toSize());
        m_ring.setDevicePixelRatio(dpr);
        m_ring.fill(Qt::transparent);
        QPainter p(&m_ring);
        p.setRenderHint(QPainter::Antialiasing);
        // Lets the circle be drawn in the widget's own coordinates although the pixmap starts at
        // the area's corner.
        p.translate(-area.topLeft());
        // The glow: a wide white ring at opacity 0.12, blurred; drawn as fading wider strokes.
        for (int i = 0; i < 5; ++i) {
            QColor glow(255, 255, 255);
            // Opacity falls from 0.06 for the narrowest stroke to 0.012 for the widest; the
            // strokes overlap, so the glow is strongest near the circle.
            glow.setAlphaF(float(0.12 * (1.0 - i / 5.0) * 0.5));
            QPen pen(glow, 10 + i * 4.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle);
        }
        QColor track = bar;
        track.setAlphaF(float(0.33 * bar.alphaF()));
        p.setPen(QPen(track, 6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawEllipse(circle);
    }
    painter.drawPixmap(area.topLeft(), m_ring);
}
