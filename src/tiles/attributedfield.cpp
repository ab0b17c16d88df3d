/*
 * Shows styled runs on one line of a text edit and, when they are wider than the viewport, cuts
 * them to the longest prefix that fits with an ellipsis. The full runs stay in `m_runs`, and the
 * document is refilled from them each time, so a wider field gets its text back. New runs and
 * width changes both lead to `rebuild`, which measures candidate cuts in a scratch document and
 * then writes the chosen one through the same `fill`.
 */
#include "tiles/attributedfield.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int fieldHeight = 20;
constexpr qreal textInset = 2;
const QString ellipsis = QStringLiteral("\u2026");

qsizetype totalLength(const QList<AttributedField::Run> &runs) {
    qsizetype length = 0;
    for (const auto &run : runs) {
        length += run.text.size();
    }
    return length;
}

} // namespace

AttributedField::AttributedField(const QList<Run> &runs, bool isEditable, Qt::Alignment alignment,
                                 const QColor &background, bool dark, QWidget *parent)
    : QTextEdit(parent)
    , m_runs(runs)
    , m_alignment(alignment)
    , m_background(background) {
    if (dark) {
        // Replaces whatever alpha the colour came with; `background()` returns this changed
        // colour, and the style sheet below takes its alpha from it.
        m_background.setAlphaF(0.25f);
    }
    setReadOnly(!isEditable);
    setTextInteractionFlags(isEditable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setWordWrapMode(QTextOption::NoWrap);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    setFixedHeight(fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(textInset);
    // A rounded background of the field's own colour; the viewport stays see-through.
    setStyleSheet(
        QStringLiteral("AttributedField { background: %1; border: none; border-radius: 3px; }")
            .arg(m_background.name(QColor::HexArgb)));
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    rebuild();
}

void AttributedField::setRuns(const QList<Run> &runs) {
    m_runs = runs;
    // If the field has no size yet, `rebuild` returns before fitting; the -1 then makes the next
    // resize fit the new runs.
    m_fittedWidth = -1;
    rebuild();
}

QString AttributedField::shownText() const {
    return toPlainText();
}

QSize AttributedField::sizeHint() const {
    return {120, fieldHeight};
}

QSize AttributedField::minimumSizeHint() const {
    return {20, fieldHeight};
}

void AttributedField::resizeEvent(QResizeEvent *event) {
    QTextEdit::resizeEvent(event);
    // Only a new width changes what fits; the layout may resize the field several times over.
    if (viewport()->width() != m_fittedWidth) {
        rebuild();
    }
}

// Writes the first `keep` characters of the runs, counted across run borders, and an ellipsis if
// that leaves any out. With runs of 4 and 5 characters and `keep` 6, it inserts 4, then 2, then
// the ellipsis in the second run's format. With `keep` 0 only the ellipsis appears, in the default
// format.
void AttributedField::fill(QTextDocument *target, qsizetype keep) const {
    target->clear();
    QTextOption option = target->defaultTextOption();
    option.setAlignment(m_alignment);
    option.setWrapMode(QTextOption::NoWrap);
    target->setDefaultTextOption(option);
    QTextCursor cursor(target);
    QTextBlockFormat block;
    block.setAlignment(m_alignment);
    cursor.setBlockFormat(block);
    const qsizetype total = totalLength(m_runs);
    qsizetype left = keep;
    QTextCharFormat last;
    for (const auto &run : m_runs) {
        if (left <= 0) {
            break;
        }
        const QString piece = run.text.left(left);
        cursor.insertText(piece, run.format);
        last = run.format;
        left -= piece.size();
    }
    if (keep < total) {
        cursor.insertText(ellipsis, last);
    }
}

void AttributedField::rebuild() {
    const qsizetype total = totalLength(m_runs);
    if (!testAttribute(Qt::WA_Resized)) {
        // Not given its size yet (a field just made, before its layout runs): fitting the
        // text to the default width would be thrown away with the first resize.
        fill(document(), total);
        return;
    }
    m_fittedWidth = viewport()->width();
    const qreal available = viewport()->width() - 2 * textInset;
    QTextDocument probe;
    // Runs that set no font fall back to the document's default, so the probe needs the same one
    // to measure true widths. Its margin is 0 because `available` already leaves out both insets.
    probe.setDefaultFont(document()->defaultFont());
    probe.setDocumentMargin(0);
    auto fits = [&](qsizetype keep) {
        fill(&probe, keep);
        probe.setTextWidth(-1);
        return probe.idealWidth() <= available;
    };
    qsizetype keep = total;
    if (available > 0 && !fits(total)) {
        // The widest prefix that still fits together with its ellipsis.
        qsizetype low = 0;
        // Everything above `high` is known not to fit, and `low` fits or is still 0. With 10
        // characters of which 6 fit, `mid` goes 5, 7, 6 and the search ends at 6.
        qsizetype high = total - 1;
        while (low < high) {
            // Rounding up is needed for the loop to end: with `low` 5 and `high` 6, rounding down
            // would try 5 forever.
            const qsizetype mid = (low + high + 1) / 2;
            if (fits(mid)) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        keep = low;
    }
    fill(document(), keep);
}
