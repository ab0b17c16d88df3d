/*
 * Plays picture layers on one shared clock: play stores them and takes the longest as the
 * duration, a timer requests repaints, and paintFrame derives each layer's look from the elapsed
 * time alone, so late ticks cost smoothness but do not slow the change. It ends in tick, or in
 * play itself when there is nothing to run, and both emit finished.
 */
#include "uikit/transitionoverlay.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int frameIntervalMs = 16;

} // namespace

TransitionOverlay::TransitionOverlay(QWidget *container)
    : QWidget(container)
    , m_container(container) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(frameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TransitionOverlay::tick);
    // A child does not follow its parent's size by itself; eventFilter does that on each resize.
    container->installEventFilter(this);
    setGeometry(container->rect());
    hide();
}

void TransitionOverlay::setBackground(const QColor &color) {
    m_background = color;
    update();
}

void TransitionOverlay::play(const QList<Layer> &layers, const TransitionTiming &timing) {
    m_layers = layers;
    m_timing = timing;
    m_durationMs = 0;
    for (const Layer &layer : std::as_const(m_layers)) {
        m_durationMs = std::max(m_durationMs, layer.transition.durationMs(m_timing));
    }
    // Here finished is emitted before play returns, so a listener must be connected beforehand. A
    // running change that gets replaced emits no signal of its own.
    if (m_layers.isEmpty() || m_durationMs <= 0) {
        m_timer.stop();
        m_layers.clear();
        hide();
        emit finished();
        return;
    }
    setGeometry(m_container->rect());
    raise();
    show();
    m_clock.start();
    m_timer.start();
    update();
}

void TransitionOverlay::tick() {
    if (m_clock.elapsed() >= m_durationMs) {
        m_timer.stop();
        // Everything is reset before the signal, so a slot may call play at once without its new
        // layers being cleared here.
        m_layers.clear();
        hide();
        emit finished();
        return;
    }
    update();
}

void TransitionOverlay::paintFrame(QPainter &painter, qreal elapsedMs) const {
    const QRectF container(rect());
    if (m_background.isValid()) {
        painter.fillRect(container, m_background);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Layer &layer : m_layers) {
        const ViewTransition::Frame frame = layer.transition.frame(
            QRectF(layer.rect), container, elapsedMs, layer.insertion, m_timing);
        if (frame.opacity <= 0 || frame.clip.isEmpty()) {
            continue;
        }
        painter.save();
        // Replaces the painter's transform. The clip and the picture that follow are therefore in
        // the layer's own coordinates, with its top left at (0, 0).
        painter.setTransform(frame.transform);
        painter.setOpacity(frame.opacity);
        painter.setClipRect(frame.clip);
        painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(layer.rect.size())), layer.picture,
                           QRectF(layer.picture.rect()));
        painter.restore();
    }
}

void TransitionOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The clock is invalid until the first play; such a paint shows time 0.
    paintFrame(painter, qreal(m_clock.isValid() ? m_clock.elapsed() : 0));
}

bool TransitionOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_container && event->type() == QEvent::Resize) {
        setGeometry(m_container->rect());
    }
    return QWidget::eventFilter(watched, event);
}
