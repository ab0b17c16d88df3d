/*
 * Measures and paints a push button made of a symbol and a rich text. Both the size hint and the
 * painting use one cached text layout from `document()`, so the room reserved and the text drawn
 * agree. Highlight and focus change only colours and the ring, so they repaint without a new
 * layout.
 */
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

} // namespace

WelcomeButton::WelcomeButton(QString symbol, QString html, const QFont &textFont,
                             const QFont &symbolFont, int symbolPadding, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_html(std::move(html))
    , m_symbolFont(symbolFont)
    , m_symbolPadding(symbolPadding) {
    // Set before `document()` runs below, which would otherwise lay the text out in the default
    // font first and then again.
    setFont(textFont);
    // The plain text names the button for shortcuts' owners and screen readers.
    setText(document().toPlainText());
    // Tab reaches the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Defined here because the header only declares `QTextDocument`, and `unique_ptr` needs the full
// type to delete it.
WelcomeButton::~WelcomeButton() = default;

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
    // A font height of 18 gives 18.9, so a side of 19.
    return qRound(QFontMetricsF(m_symbolFont).height() * 1.05);
}

const QTextDocument &WelcomeButton::document() const {
    // `m_textSize` is filled together with the document, so it may be read only after this has
    // run, as `textSize()` does.
    if (!m_document || m_documentFont != font()) {
        m_documentFont = font();
        m_document = std::make_unique<QTextDocument>();
        m_document->setDocumentMargin(0);
        m_document->setDefaultFont(m_documentFont);
        m_document->setHtml(m_html);
        m_textSize = QSizeF(m_document->idealWidth(), m_document->size().height());
    }
    return *m_document;
}

QSizeF WelcomeButton::textSize() const {
    document();
    return m_textSize;
}

QSize WelcomeButton::sizeHint() const {
    const QSizeF text = textSize();
    // With a padding of 8, a side of 20 and a text 90.3 wide: 16 + 20 + 8 + 91 + 2 = 137.
    // `paintEvent` must place the parts by the same sums.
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

    const QTextDocument &text = document();
    // `QRect::right()` is the last pixel inside, hence the + 1. With a padding of 8 and a side of
    // 20 the text starts at 27 + 1 + 8 + 8 = 44.
    const qreal textLeft = symbolRect.right() + 1 + m_symbolPadding + spacing;
    const qreal textTop = area.top() + (area.height() - text.size().height()) / 2;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Text without a colour of its own in the mark-up is drawn in this role, so a highlight leaves
    // the cached document as it is.
    context.palette.setColor(QPalette::Text, textColor());
    painter.save();
    painter.translate(textLeft, textTop);
    text.documentLayout()->draw(&painter, context);
    painter.restore();

    if (hasFocus() && m_focusRing) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.6F);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // Drawn one unit inside the edge, so the pen of width 2 is not cut off.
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
