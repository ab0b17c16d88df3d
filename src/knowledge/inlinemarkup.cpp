/*
 * Turns inline mark-up into HTML by scanning the text from left to right. At a backtick, bracket
 * or emphasis marker, render offers the position to codeSpan, link or emphasis. Each of them
 * either appends its HTML to `out` and returns the position after the construct, or leaves `out`
 * alone and returns the position it was given, which means no match. Link texts and emphasis go
 * through render again, so mark-up nests, while code content is only escaped.
 */
#include "knowledge/inlinemarkup.h"

#include "storage/localizable.h"

namespace {

// Characters a backslash may take literally, as in the common mark-up dialects.
bool isEscapable(QChar c) {
    return QStringView(u"\\`*_[]()#!>-+.{}").contains(c);
}

bool isSpace(QChar c) {
    return c.isSpace();
}

// Keeps a view of the text, not a copy, so the string passed in must outlive the renderer.
class Renderer final {
public:
    explicit Renderer(QStringView text)
        : m_text(text) {}

    QString render() { return render(0, m_text.size()); }

private:
    // Renders [begin, end); every character that is not mark-up is escaped.
    QString render(qsizetype begin, qsizetype end) {
        QString out;
        qsizetype i = begin;
        while (i < end) {
            const QChar c = m_text.at(i);
            // Tested before the markers, so that an escaped one such as \* opens nothing. A
            // backslash before any other character, or at the end of the range, is text itself.
            if (c == u'\\' && i + 1 < end && isEscapable(m_text.at(i + 1))) {
                out += escaped(m_text.at(i + 1));
                i += 2;
                continue;
            }
            if (c == u'`') {
                if (const qsizetype next = codeSpan(i, end, out); next > i) {
                    i = next;
                    continue;
                }
                // An unclosed run of backticks is text, all of it.
                qsizetype run = i;
                while (run < end && m_text.at(run) == u'`') {
                    ++run;
                }
                // Backticks have no meaning in HTML, so the run needs no escaping.
                out += m_text.mid(i, run - i).toString();
                i = run;
                continue;
            }
            if (c == u'[') {
                // When no link starts here, the bracket falls through to the end of the loop and
                // goes out as one character; the text after it is still scanned for mark-up.
                if (const qsizetype next = link(i, end, out); next > i) {
                    i = next;
                    continue;
                }
            }
            if (c == u'*' || c == u'_') {
                if (const qsizetype next = emphasis(i, end, out); next > i) {
                    i = next;
                    continue;
                }
                // A run that opens nothing stays text as a whole, so "**" never half-matches.
                qsizetype run = i;
                while (run < end && m_text.at(run) == c) {
                    ++run;
                }
                out += m_text.mid(i, run - i).toString();
                i = run;
                continue;
            }
            out += escaped(c);
            ++i;
        }
        return out;
    }

    static QString escaped(QChar c) {
        switch (c.unicode()) {
        case u'<':
            return QStringLiteral("&lt;");
        case u'>':
            return QStringLiteral("&gt;");
        case u'&':
            return QStringLiteral("&amp;");
        case u'"':
            return QStringLiteral("&quot;");
        case u'\n':
            return QStringLiteral("<br>");
        default:
            return {c};
        }
    }

    static QString escapedText(QStringView text) {
        QString out;
        for (const QChar c : text) {
            out += escaped(c);
        }
        return out;
    }

    // `code`, ``code with ` inside``: the content is shown verbatim.
    qsizetype codeSpan(qsizetype at, qsizetype end, QString &out) const {
        // A run of backticks closes the span only when it is as long as the opening run. In
        // ``a`b`` the single backtick is therefore content, and the final pair closes.
        qsizetype run = at;
        while (run < end && m_text.at(run) == u'`') {
            ++run;
        }
        const qsizetype length = run - at;
        for (qsizetype i = run; i < end; ++i) {
            if (m_text.at(i) != u'`') {
                continue;
            }
            qsizetype close = i;
            while (close < end && m_text.at(close) == u'`') {
                ++close;
            }
            if (close - i == length) {
                QStringView content = m_text.mid(run, i - run);
                // One space on each side lets a span begin or end with a backtick.
                if (content.size() > 2 && content.startsWith(u' ') && content.endsWith(u' ')) {
                    // The content " `a` " becomes "`a`". Content of one or two characters is left
                    // as it is, so a span of two spaces is not emptied.
                    content = content.mid(1, content.size() - 2);
                }
                out += u"<code>" + escapedText(content) + u"</code>";
                return close;
            }
            // The loop adds one again, so the scan resumes after the whole run and never tests a
            // part of a longer run as a match.
            i = close - 1;
        }
        return at;
    }

    // [text](target): the text keeps its mark-up, the target becomes the link address.
    qsizetype link(qsizetype at, qsizetype end, QString &out) {
        // The scan starts on the opening bracket itself, which raises depth to 1. In [a[b]c](x)
        // the first closing bracket lowers it from 2 to 1, and the second reaches 0 and ends the
        // link text.
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = at; i < end; ++i) {
            const QChar c = m_text.at(i);
            if (c == u'\\') {
                ++i;
            } else if (c == u'`') {
                // The span is only measured here and its HTML is dropped. Brackets inside code
                // must not count towards the depth.
                QString ignored;
                const qsizetype next = codeSpan(i, end, ignored);
                i = next > i ? next - 1 : i;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close < 0 || close + 1 >= end || m_text.at(close + 1) != u'(') {
            return at;
        }
        const qsizetype targetBegin = close + 2;
        qsizetype targetEnd = -1;
        int parens = 0;
        for (qsizetype i = targetBegin; i < end; ++i) {
            const QChar c = m_text.at(i);
            if (isSpace(c)) {
                return at;
            }
            if (c == u'(') {
                ++parens;
            } else if (c == u')') {
                // Parentheses inside the target must balance. In [a](f(x)) the first closing one
                // brings parens back from 1 to 0, and the second ends the target, which is f(x).
                if (parens == 0) {
                    targetEnd = i;
                    break;
                }
                --parens;
            }
        }
        // Catches a missing closing parenthesis, where targetEnd is still -1, as well as an empty
        // target.
        if (targetEnd <= targetBegin) {
            return at;
        }
        const QString target = m_text.mid(targetBegin, targetEnd - targetBegin).toString();
        // Escaping keeps a quote in the target from ending the href attribute.
        out += u"<a href=\"" + target.toHtmlEscaped() + u"\">" + render(at + 1, close) + u"</a>";
        return targetEnd + 1;
    }

    // *emphasis*, _emphasis_, **strong**, __strong__. A delimiter opens only before a
    // non-space and closes only after one; "_" inside a word (snake_case names) is text.
    qsizetype emphasis(qsizetype at, qsizetype end, QString &out) {
        const QChar marker = m_text.at(at);
        qsizetype run = at;
        while (run < end && m_text.at(run) == marker) {
            ++run;
        }
        const qsizetype available = run - at;
        if (marker == u'_' && at > 0 && m_text.at(at - 1).isLetterOrNumber()) {
            return at;
        }
        // Two markers are tried before one, otherwise **a** would be taken as single emphasis.
        // When the strong form finds no close, the same run gets a second chance as plain
        // emphasis.
        for (const qsizetype length : {qsizetype(2), qsizetype(1)}) {
            if (available < length) {
                continue;
            }
            const qsizetype contentBegin = at + length;
            if (contentBegin >= end || isSpace(m_text.at(contentBegin))) {
                continue;
            }
            const qsizetype close = closing(marker, length, contentBegin, end);
            if (close < 0) {
                continue;
            }
            // For ***a*** the strong form takes indexes 0 and 1, and closing returns 5. The inner
            // range 2 to 5 is then *a*, which gives <b><i>a</i></b>.
            const QString inner = render(contentBegin, close);
            out += length == 2 ? u"<b>" + inner + u"</b>" : u"<i>" + inner + u"</i>";
            return close + length;
        }
        return at;
    }

    // The first run of exactly `length` markers after `from` that can close.
    qsizetype closing(QChar marker, qsizetype length, qsizetype from, qsizetype end) const {
        // Starting one past `from` makes sure the content has at least one character and that i -
        // 1 below stays inside it.
        for (qsizetype i = from + 1; i < end; ++i) {
            const QChar c = m_text.at(i);
            if (c == u'\\') {
                ++i;
                continue;
            }
            if (c == u'`') {
                // Markers inside a code span cannot close emphasis, so the span is measured and
                // skipped.
                QString ignored;
                const qsizetype next = codeSpan(i, end, ignored);
                i = next > i ? next - 1 : i;
                continue;
            }
            if (c != marker) {
                continue;
            }
            qsizetype run = i;
            while (run < end && m_text.at(run) == marker) {
                ++run;
            }
            const bool afterText = !isSpace(m_text.at(i - 1));
            const bool intraword = marker == u'_' && run < end && m_text.at(run).isLetterOrNumber();
            // A run of two does not close a single marker: in *a**b* the scan passes over the pair
            // and closes at index 5. A run of three or more can close either length.
            if (afterText && !intraword && (run - i == length || run - i >= 3)) {
                // In "***a***" the strong closes last, so take its markers from the end.
                return run - i == length ? i : run - length;
            }
            i = run - 1;
        }
        return -1;
    }

    QStringView m_text;
};

} // namespace

QString InlineMarkup::toHtml(const QString &text) {
    return Renderer(text).render();
}

QString InlineMarkup::localizedHtml(const QString &key) {
    return toHtml(Localizable::string(key));
}
