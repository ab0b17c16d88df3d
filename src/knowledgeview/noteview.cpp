/*
 * Paints the note's ground and bar itself and leaves the text to a child label laid over them,
 * whose link clicks it passes on as its own signal.
 */
#include "knowledgeview/noteview.h"

#include "knowledge/inlinemarkup.h"
#include "knowledgeview/articletextview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor orange(0xFF, 0x95, 0x00);

} // namespace

NoteView::NoteView(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(new ArticleTextView(InlineMarkup::localizedHtml(text), this)) {
    // Never cut a note off mid-sentence: a text that needs more than the note's height gets it.
    setMinimumHeight(noteHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_label, &ArticleTextView::linkActivated, this, &NoteView::linkActivated);

    auto *layout = new QHBoxLayout(this);
    // The left margin is 6 + 12 = 18, which keeps the text clear of the bar.
    layout->setContentsMargins(barWidth + 12, 6, 12, 6);
    layout->addWidget(m_label, 1, Qt::AlignVCenter);
}

void NoteView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Set before both fills, so that the square-cornered bar is also cut to the rounded outline.
    painter.setClipPath(shape);
    QColor ground = orange;
    ground.setAlphaF(0.13);
    painter.fillRect(rect(), ground);
    QColor bar = orange;
    bar.setAlphaF(0.9);
    painter.fillRect(QRect(0, 0, barWidth, height()), bar);
}
