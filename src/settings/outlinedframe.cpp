#include "settings/outlinedframe.h"

#include "uikit/palette.h"

#include <QPainter>
#include <QVBoxLayout>

OutlinedFrame::OutlinedFrame(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_content);
}

QColor OutlinedFrame::borderColor() {
    return Palette::controlOuterSelection();
}

void OutlinedFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
