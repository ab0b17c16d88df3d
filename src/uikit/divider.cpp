#include "uikit/divider.h"

#include <QPainter>

Divider::Divider(QWidget *parent, qreal opacity)
    : QFrame(parent)
    , m_opacity(opacity) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
    setFixedHeight(1);
}

Divider::Divider(QWidget *parent, QPalette::ColorRole role)
    : Divider(parent, 1.0) {
    m_role = role;
}

QColor Divider::color() const {
    if (m_role) {
        return palette().color(*m_role);
    }
    // The text colour of the background the line stands on: inside a white list box that is
    // the list's text colour, not the window's.
    QColor color = palette().color(foregroundRole());
    color.setAlphaF(color.alphaF() * m_opacity);
    return color;
}

void Divider::paintEvent(QPaintEvent * /*event*/) {
    // Painted here rather than by the frame from a faded palette, so that a palette handed
    // down later (a change of appearance) never brings back the full text colour.
    QPainter painter(this);
    painter.fillRect(QRect(0, (height() - 1) / 2, width(), 1), color());
}
