/*
 * Renders a note's mark-up into a word-wrapped label and passes its link clicks on through the
 * note's own signal, while paintEvent draws the coloured ground and bar behind it.
 */
#include "knowledgeview/noteview.h"

#include "knowledge/inlinemarkup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor orange(0xFF, 0x95, 0x00);

} // namespace

NoteView::NoteView(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this)) {
    setFixedHeight(noteHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(InlineMarkup::localizedHtml(text));
    m_label->setWordWrap(true);
    // The label must not open links itself, or linkActivated would not be emitted for them.
    m_label->setOpenExternalLinks(false);
    m_label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_label, &QLabel::linkActivated, this, &NoteView::linkActivated);

    auto *layout = new QHBoxLayout(this);
    // The left margin is 6 + 12 = 18, which keeps the text clear of the painted bar.
    layout->setContentsMargins(barWidth + 12, 4, 12, 4);
    layout->addWidget(m_label, 1);
}

void NoteView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Both fills are plain rectangles; the clip gives them the rounded corners.
    painter.setClipPath(shape);
    QColor ground = orange;
    ground.setAlphaF(0.13);
    painter.fillRect(rect(), ground);
    QColor bar = orange;
    bar.setAlphaF(0.9);
    painter.fillRect(QRect(0, 0, barWidth, height()), bar);
}
