/*
 * Keeps the look of a clickable symbol in members and paints it in layers: an optional circle, the
 * symbol, then a focus outline. The setters for the look only store a value and request a repaint,
 * so paintEvent works from whatever is set when it runs. Hover follows the enter and leave events
 * and is reported only when it flips.
 */
#include "uikit/symbolbutton.h"

#include "uikit/symbolimage.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

SymbolButton::SymbolButton(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint the button when the pointer enters or leaves; setHovered requests no
    // repaint itself.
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
    // sizeHint returns this size, so the layout has to ask for it again; a repaint alone would
    // keep the old geometry.
    updateGeometry();
    update();
}

void SymbolButton::setKeyboardFocusable(bool focusable) {
    // The focus policy is the only record of this setting: isKeyboardFocusable reads it back for
    // the outline and the Return key.
    setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QSize SymbolButton::sizeHint() const {
    return m_symbolSize;
}

void SymbolButton::paintEvent(QPaintEvent *) {
    QColor color = m_color;
    if (m_inverted) {
        // Alpha is kept: (255, 200, 0) becomes (0, 55, 255) at the same opacity.
        color = QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha());
    }
    // Centres the symbol whatever the button's size: 14 by 14 in a 30 by 20 button starts at (8,
    // 3).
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
    if (isKeyboardFocusable() && hasFocus()) {
        // The symbol's opacity is still set on the painter and would fade the outline too.
        painter.setOpacity(1.0);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Half the pen width of 1.5, so the whole stroke stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    }
}

void SymbolButton::keyPressEvent(QKeyEvent *event) {
    // Space is left to the base class. Auto-repeat is excluded so that holding Return does not
    // click again and again.
    if (isKeyboardFocusable() && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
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
