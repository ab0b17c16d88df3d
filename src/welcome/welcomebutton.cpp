#include "welcome/welcomebutton.h"

#include "uikit/palette.h"
#include "uikit/symbolimage.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>

namespace {

constexpr int spacing = 8;

void setUp(QTextDocument &document, const QString &html, const QFont &font) {
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(html);
}

} // namespace

WelcomeButton::WelcomeButton(QString symbol, QString html, const QFont &textFont,
                             const QFont &symbolFont, int symbolPadding, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_html(std::move(html))
    , m_symbolFont(symbolFont)
    , m_symbolPadding(symbolPadding) {
    QTextDocument document;
    setUp(document, m_html, textFont);
    // The plain text names the button for shortcuts' owners and screen readers.
    setText(document.toPlainText());
    setFont(textFont);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WelcomeButton::setTextHighlighted(bool highlighted) {
    if (m_textHighlighted == highlighted) {
        return;
    }
    m_textHighlighted = highlighted;
    update();
}

QColor WelcomeButton::textColor() const {
    return m_textHighlighted ? Palette::systemBlue() : palette().color(QPalette::WindowText);
}

int WelcomeButton::symbolSide() const {
    return qRound(QFontMetricsF(m_symbolFont).height() * 1.05);
}

QSizeF WelcomeButton::textSize() const {
    // Asked again and again while a window lays out; the text changes with the font alone.
    if (!m_textSize || m_textSize->first != font()) {
        QTextDocument document;
        setUp(document, m_html, font());
        m_textSize.emplace(font(), QSizeF(document.idealWidth(), document.size().height()));
    }
    return m_textSize->second;
}

QSize WelcomeButton::sizeHint() const {
    const QSizeF text = textSize();
    const int width = 2 * m_symbolPadding + symbolSide() + spacing + qCeil(text.width()) + 2;
    const int height = qMax(qCeil(text.height()), symbolSide());
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WelcomeButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect();
    const int side = symbolSide();
    const QRect symbolRect(area.left() + m_symbolPadding, area.center().y() - side / 2 + 1, side,
                           side);
    SymbolImage::paint(painter, m_symbol, symbolRect, Palette::systemBlue());

    QTextDocument document;
    setUp(document, m_html, font());
    const qreal textLeft = symbolRect.right() + 1 + m_symbolPadding + spacing;
    const qreal textTop = area.top() + (area.height() - document.size().height()) / 2;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, textColor());
    painter.save();
    painter.translate(textLeft, textTop);
    document.documentLayout()->draw(&painter, context);
    painter.restore();

    if (hasFocus() && m_focusRing) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.6F);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void WelcomeButton::focusInEvent(QFocusEvent *event) {
    // Only a keyboard user needs to see where the focus went; a closing sheet hands it back too.
    m_focusRing =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void WelcomeButton::focusOutEvent(QFocusEvent *event) {
    m_focusRing = false;
    QAbstractButton::focusOutEvent(event);
}
