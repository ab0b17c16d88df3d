/*
 * Wraps one widget and paints a border around it whose colour follows that widget's keyboard
 * focus, which it learns about through an event filter.
 */
#include "settings/outlinedframe.h"

#include "uikit/palette.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

OutlinedFrame::OutlinedFrame(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content) {
    auto *layout = new QVBoxLayout(this);
    // Leaves the outermost point free; without it the content would cover the border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_content);
    m_content->installEventFilter(this);
}

bool OutlinedFrame::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_content &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Focus events go to the content, so the frame must ask for its own repaint.
        update();
    }
    return QWidget::eventFilter(watched, event);
}

QColor OutlinedFrame::borderColor() {
    return Palette::controlOuterSelection();
}

void OutlinedFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(
        QPen(m_content->hasFocus() ? palette().color(QPalette::Highlight) : borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset centres the 1-point line inside the edge, so none of it is clipped.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
