#include "uikit/symbolbutton.h"

#include "uikit/symbolimage.h"

#include <QEnterEvent>
#include <QPainter>

SymbolButton::SymbolButton(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void SymbolButton::setSymbol(const QString &symbol) {
    if (symbol == m_symbol) {
        return;
    }
    m_symbol = symbol;
    update();
}

void SymbolButton::setColor(const QColor &color) {
    m_color = color;
    update();
}

void SymbolButton::setSymbolOpacity(qreal opacity) {
    m_symbolOpacity = opacity;
    update();
}

void SymbolButton::setBackdrop(qreal opacity, qreal inset) {
    m_backdropOpacity = opacity;
    m_backdropInset = inset;
    update();
}

void SymbolButton::setInverted(bool inverted) {
    m_inverted = inverted;
    update();
}

void SymbolButton::setSymbolSize(const QSize &size) {
    m_symbolSize = size;
    updateGeometry();
    update();
}

QSize SymbolButton::sizeHint() const {
    return m_symbolSize;
}

void SymbolButton::paintEvent(QPaintEvent *) {
    QColor color = m_color;
    if (m_inverted) {
        color = QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha());
    }
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(m_symbolSize))
                           .translated((width() - m_symbolSize.width()) / 2.0,
                                       (height() - m_symbolSize.height()) / 2.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_backdropOpacity > 0) {
        painter.setOpacity(m_backdropOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(
            box.adjusted(m_backdropInset, m_backdropInset, -m_backdropInset, -m_backdropInset));
    }
    painter.setOpacity(m_symbolOpacity);
    SymbolImage::paint(painter, m_symbol, box, color);
}

void SymbolButton::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void SymbolButton::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void SymbolButton::setHovered(bool hovered) {
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    emit hoverChanged(hovered);
}
