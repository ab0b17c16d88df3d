/*
 * Draws a horizontal slider with a gradient track and a rounded thumb, and turns mouse positions
 * into values. trackRect is the shared geometry: thumbRect maps the value onto it and valueAt maps
 * a position back, so the two must stay inverse to each other. The mouse handlers set the value
 * through QAbstractSlider, which also repaints when it changes. Range, keys and wheel are left to
 * that base class.
 */
#include "tiles/gradientslider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
const QColor trackStart(0x0A, 0x84, 0xFF); // the system blue
const QColor trackEnd(0xAF, 0x52, 0xDE);   // the system purple
} // namespace

GradientSlider::GradientSlider(QWidget *parent)
    : QAbstractSlider(parent)
    , m_accent(Qt::white) {
    setOrientation(Qt::Horizontal);
    // Strong focus lets the base class receive arrow keys after a click or a tab.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void GradientSlider::setAccentColor(const QColor &color) {
    m_accent = color;
    update();
}

QSize GradientSlider::sizeHint() const {
    return {120, 10};
}

QRectF GradientSlider::trackRect() const {
    // Half a thumb is left free at each end, so the thumb stays inside the widget at both
    // extremes. A widget narrower than the thumb gets a track of width 0.
    const qreal inset = thumbWidth / 2.0;
    return {inset, (height() - trackHeight) / 2.0, std::max(0.0, width() - 2 * inset),
            qreal(trackHeight)};
}

QRectF GradientSlider::thumbRect() const {
    const QRectF track = trackRect();
    const int span = maximum() - minimum();
    // An empty range has nothing to divide by; the thumb then rests at the left end.
    const qreal fraction = span > 0 ? qreal(value() - minimum()) / span : 0;
    const qreal x = track.left() + fraction * track.width();
    return {x - thumbWidth / 2.0, (height() - thumbHeight) / 2.0, qreal(thumbWidth),
            qreal(thumbHeight)};
}

int GradientSlider::valueAt(qreal x) const {
    const QRectF track = trackRect();
    if (track.width() <= 0) {
        return minimum();
    }
    const qreal fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    // Rounds to the nearest step: on a range of 0 to 3, the middle of the track is 1.5 and becomes
    // 2. Positions beyond the track were clamped to its ends.
    return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}

void GradientSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    QLinearGradient gradient(track.topLeft(), track.topRight());
    gradient.setColorAt(0, trackStart);
    gradient.setColorAt(1, trackEnd);
    QPainterPath clip;
    clip.addRoundedRect(track, 3, 3);
    p.fillPath(clip, gradient);

    const QRectF thumb = thumbRect();
    p.setPen(QPen(QColor(0, 0, 0, 60), 0.5));
    p.setBrush(isSliderDown() ? m_accent.darker(115) : m_accent);
    // Half a point is taken off each side so that the outline stays within the thumb's rectangle.
    p.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), thumbHeight / 2.0, thumbHeight / 2.0);
}

void GradientSlider::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractSlider::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Pressed is set before the value, so listeners get sliderPressed ahead of the change. The
    // thumb jumps to the pointer instead of moving by a page.
    setSliderDown(true);
    setValue(valueAt(event->position().x()));
    event->accept();
}

void GradientSlider::mouseMoveEvent(QMouseEvent *event) {
    // Moves that did not begin with a left press here leave the value alone.
    if (!m_dragging) {
        QAbstractSlider::mouseMoveEvent(event);
        return;
    }
    setValue(valueAt(event->position().x()));
    event->accept();
}

void GradientSlider::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_dragging) {
        QAbstractSlider::mouseReleaseEvent(event);
        return;
    }
    // The value is already that of the last press or move, so the release just ends the drag.
    m_dragging = false;
    setSliderDown(false);
    event->accept();
}
