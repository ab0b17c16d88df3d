#include "knowledgeview/articletextview.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <memory>

ArticleTextView::ArticleTextView(const QString &html, QWidget *parent)
    : QTextBrowser(parent)
    , m_html(html) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Links are the window's to follow, never the browser's or the desktop's.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    // The article's own ground shows through, as behind a label.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setHtml(html);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { emit linkActivated(url.toString(QUrl::FullyEncoded)); });
}

int ArticleTextView::heightForWidth(int width) const {
    if (width != m_measuredWidth) {
        const QMargins margins = contentsMargins();
        const std::unique_ptr<QTextDocument> layout(document()->clone());
        layout->setTextWidth(qMax(1, width - margins.left() - margins.right()));
        m_measuredWidth = width;
        m_measuredHeight = qCeil(layout->size().height()) + margins.top() + margins.bottom();
    }
    return m_measuredHeight;
}

QSize ArticleTextView::sizeHint() const {
    // As a wrapping label asks: a comfortable line, not the whole paragraph on one.
    const int comfortable = 80 * fontMetrics().averageCharWidth();
    const int width = qBound(1, qCeil(document()->idealWidth()), comfortable);
    return {width, heightForWidth(width)};
}

QSize ArticleTextView::minimumSizeHint() const {
    // Any width will do: a word wider than the line is broken where the line ends.
    return {1, fontMetrics().height()};
}

void ArticleTextView::changeEvent(QEvent *event) {
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_measuredWidth = -1;
        updateGeometry();
    }
}

void ArticleTextView::resizeEvent(QResizeEvent *event) {
    QTextBrowser::resizeEvent(event);
    // The whole text is always in view; nothing is left to scroll to.
    verticalScrollBar()->setValue(0);
}
