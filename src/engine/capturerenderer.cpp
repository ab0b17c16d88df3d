/*
 * Turns a display text into plain and token runs in two steps: the heading is put in first, then
 * one pass over the result cuts it at brackets. The model is read again on each render(), so the
 * runs follow its current match and headline.
 */
#include "engine/capturerenderer.h"

#include "engine/tilemodel.h"

namespace {

const QString headingPlaceholder = QStringLiteral("(.heading)");

} // namespace

CaptureRenderer::CaptureRenderer(QString text, const TileModel *model, bool isInteractive)
    : m_text(std::move(text))
    , m_model(model)
    , m_isInteractive(isInteractive) {}

const QSet<QString> &CaptureRenderer::knownTokens() {
    static const QSet<QString> tokens = {QStringLiteral("Text"), QStringLiteral("Text or number"),
                                         QStringLiteral("Boolean"), QStringLiteral("Intervals")};
    return tokens;
}

QString CaptureRenderer::headingSubstituted() const {
    QString text = m_text;
    // Match, group and headline are all needed; if one is missing, a sample text stands in for the
    // heading.
    if (!m_model || !m_model->autoCaptureMatch() || !m_model->autoCapture() ||
        !m_model->autoCaptureHeadline()) {
        return text.replace(headingPlaceholder, QStringLiteral("Some text"));
    }
    const auto &tokenTypes = m_model->autoCapture()->tokenTypes;
    // The whole match counts as a range but has no token type, hence the minus one.
    const int groups = m_model->autoCaptureMatch()->numberOfRanges() - 1;
    for (int k = 0; k < groups && k < tokenTypes.size(); ++k) {
        if (tokenTypes.at(k) == AutoCaptureGroup::TokenType::heading) {
            return text.replace(headingPlaceholder, *m_model->autoCaptureHeadline());
        }
    }
    // No capture group is a heading, so a "(.heading)" in the text stays as written.
    return text;
}

QList<CaptureRenderer::Run> CaptureRenderer::render() const {
    const QString text = headingSubstituted();
    QList<Run> runs;
    const auto appendPlain = [&](qsizetype from, qsizetype to) {
        if (to <= from) {
            return;
        }
        // An unclosed bracket ends one plain stretch and starts the next: draw them as one.
        if (!runs.isEmpty() && runs.last().kind == RunKind::plain) {
            // For "a [x] b [Text]", "a " is added at the first bracket and "[x] b " at the second,
            // and the two join here.
            runs.last().text += QStringView(text).mid(from, to - from);
        } else {
            runs.append({text.mid(from, to - from), RunKind::plain});
        }
    };
    qsizetype plainStart = 0;
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (open < 0) {
            if (c == u'[') {
                appendPlain(plainStart, i);
                // Until a known token closes, the bracket belongs to the plain text.
                plainStart = i;
                open = i;
            }
            continue;
        }
        // While a bracket is open only ']' counts; another '[' becomes part of the token text.
        if (c != u']') {
            continue;
        }
        const QString token = text.mid(open + 1, i - open - 1);
        if (knownTokens().contains(token)) {
            runs.append({u' ' + token + u' ', RunKind::token});
            plainStart = i + 1;
        } else {
            // An unknown bracketed text stays plain, brackets included.
            plainStart = open;
        }
        open = -1;
    }
    // Adds the tail, including a bracket that was opened and not closed.
    appendPlain(plainStart, text.size());
    return runs;
}
