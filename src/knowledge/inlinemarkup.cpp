#include "knowledge/inlinemarkup.h"

#include "storage/localizable.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// Characters a backslash may take literally, as in the common mark-up dialects.
bool isEscapable(QChar c) {
    return QStringView(u"\\`*_[]()#!>-+.{}").contains(c);
}

bool isSpace(QChar c) {
    return c.isSpace();
}

void appendEscaped(QString &out, QChar c) {
    switch (c.unicode()) {
    case u'<':
        out += u"&lt;";
        break;
    case u'>':
        out += u"&gt;";
        break;
    case u'&':
        out += u"&amp;";
        break;
    case u'"':
        out += u"&quot;";
        break;
    case u'\n':
        out += u"<br>";
        break;
    default:
        out += c;
    }
}

// The mark-up is read in passes over the whole text, each linear, and then rendered in one
// walk with an explicit stack, so neither a long text nor a deep nesting can cost more than
// its length in time or stack:
//   1. tokens: backslash escapes and code spans, which hide everything inside them;
//   2. brackets: each "[" with its "]", nesting counted;
//   3. addresses: from each position, the ")" that would end a link address begun there;
//   4. emphasis runs of "*" and "_", each with the next run that could close it.
// The walk then takes the leftmost construct that works at each position, as a reader would.
class Renderer final {
public:
    explicit Renderer(QStringView text)
        : m_text(text)
        , m_size(text.size()) {}

    QString render() {
        if (m_size == 0) {
            return {};
        }
        scanTokens();
        matchBrackets();
        findAddressEnds();
        for (Runs &runs : m_runs) {
            findRuns(runs);
        }
        return walk();
    }

private:
    enum class Token : quint8 {
        plain,     // one character, possibly mark-up
        escape,    // a backslash and the character it takes literally
        code,      // a code span, backticks included
        backticks, // a run of backticks that closes nothing: text
        inside,    // any later character of a token
    };

    // The runs of one emphasis marker, in text order.
    struct Runs {
        QChar marker;
        std::vector<qsizetype> start;
        std::vector<qsizetype> end;
        // For each position: the first run that ends after it.
        std::vector<qsizetype> firstEndingAfter;
        // For a closer of one and of two markers: from each run on, the first run that can
        // close when it lies whole inside the part being rendered; size() when none.
        std::array<std::vector<qsizetype>, 2> nextCloser;
    };

    struct Frame {
        qsizetype end;    // where the enclosing part ends
        qsizetype resume; // where it goes on
        QStringView closeTag;
    };

    void scanTokens() {
        m_token.assign(std::size_t(m_size), Token::plain);
        m_tokenEnd.assign(std::size_t(m_size), 0);
        // Every run of backticks by its length: a code span closes at the next run of the
        // same length, found by a cursor that only moves forward.
        QHash<qsizetype, std::vector<qsizetype>> runsByLength;
        for (qsizetype i = 0; i < m_size;) {
            if (m_text.at(i) != u'`') {
                ++i;
                continue;
            }
            const qsizetype begin = i;
            while (i < m_size && m_text.at(i) == u'`') {
                ++i;
            }
            runsByLength[i - begin].push_back(begin);
        }
        QHash<qsizetype, std::size_t> cursors;
        for (qsizetype i = 0; i < m_size;) {
            const QChar c = m_text.at(i);
            if (c == u'\\' && i + 1 < m_size && isEscapable(m_text.at(i + 1))) {
                mark(i, i + 2, Token::escape);
                i += 2;
                continue;
            }
            if (c != u'`') {
                m_tokenEnd[std::size_t(i)] = i + 1;
                ++i;
                continue;
            }
            qsizetype run = i;
            while (run < m_size && m_text.at(run) == u'`') {
                ++run;
            }
            const qsizetype length = run - i;
            const std::vector<qsizetype> &candidates = runsByLength[length];
            std::size_t &cursor = cursors[length];
            while (cursor < candidates.size() && candidates[cursor] < run) {
                ++cursor;
            }
            if (cursor < candidates.size()) {
                const qsizetype close = candidates[cursor] + length;
                mark(i, close, Token::code);
                i = close;
            } else {
                // An unclosed run of backticks is text, all of it.
                mark(i, run, Token::backticks);
                i = run;
            }
        }
    }

    void mark(qsizetype begin, qsizetype end, Token token) {
        m_token[std::size_t(begin)] = token;
        m_tokenEnd[std::size_t(begin)] = end;
        for (qsizetype i = begin + 1; i < end; ++i) {
            m_token[std::size_t(i)] = Token::inside;
        }
    }

    bool isPlain(qsizetype i, QChar c) const {
        return m_token[std::size_t(i)] == Token::plain && m_text.at(i) == c;
    }

    void matchBrackets() {
        m_bracketMatch.assign(std::size_t(m_size), -1);
        std::vector<qsizetype> open;
        for (qsizetype i = 0; i < m_size; ++i) {
            if (isPlain(i, u'[')) {
                open.push_back(i);
            } else if (isPlain(i, u']') && !open.empty()) {
                m_bracketMatch[std::size_t(open.back())] = i;
                open.pop_back();
            }
        }
    }

    // A link address runs to the first ")" that balances its "(", and has no white space and
    // no code span in it; -1 when there is none.
    void findAddressEnds() {
        m_addressEnd.assign(std::size_t(m_size) + 1, -1);
        for (qsizetype p = m_size - 1; p >= 0; --p) {
            const QChar c = m_text.at(p);
            qsizetype &result = m_addressEnd[std::size_t(p)];
            if (isSpace(c) || m_token[std::size_t(p)] == Token::code) {
                result = -1;
            } else if (c == u')') {
                result = p;
            } else if (c == u'(') {
                const qsizetype inner = m_addressEnd[std::size_t(p) + 1];
                result = inner < 0 ? -1 : m_addressEnd[std::size_t(inner) + 1];
            } else {
                result = m_addressEnd[std::size_t(p) + 1];
            }
        }
    }

    void findRuns(Runs &runs) {
        for (qsizetype i = 0; i < m_size;) {
            if (!isPlain(i, runs.marker)) {
                ++i;
                continue;
            }
            const qsizetype begin = i;
            while (i < m_size && isPlain(i, runs.marker)) {
                ++i;
            }
            runs.start.push_back(begin);
            runs.end.push_back(i);
        }
        const std::size_t count = runs.start.size();
        runs.firstEndingAfter.assign(std::size_t(m_size) + 1, count);
        std::size_t run = count;
        for (qsizetype p = m_size; p >= 0; --p) {
            while (run > 0 && runs.end[run - 1] > p) {
                --run;
            }
            runs.firstEndingAfter[std::size_t(p)] = run;
        }
        for (int length = 1; length <= 2; ++length) {
            std::vector<qsizetype> &next = runs.nextCloser.at(std::size_t(length - 1));
            next.assign(count + 1, qsizetype(count));
            for (std::size_t k = count; k-- > 0;) {
                const bool closes =
                    closerAt(runs, runs.start[k], runs.end[k], length, m_size).has_value();
                next[k] = closes ? qsizetype(k) : next[k + 1];
            }
        }
    }

    // Where the markers of [begin, end), cut at `limit`, close an emphasis of `length`
    // markers: they follow text, "_" is not inside a word, and there are exactly `length` of
    // them or three and more (then the last ones close, as the strong closes last in
    // "***a***").
    std::optional<qsizetype> closerAt(const Runs &runs, qsizetype begin, qsizetype end, int length,
                                      qsizetype limit) const {
        const qsizetype cut = std::min(end, limit);
        const qsizetype count = cut - begin;
        if (count <= 0 || begin == 0 || isSpace(m_text.at(begin - 1))) {
            return std::nullopt;
        }
        if (runs.marker == u'_' && cut < limit && m_text.at(cut).isLetterOrNumber()) {
            return std::nullopt;
        }
        if (count != length && count < 3) {
            return std::nullopt;
        }
        return count == length ? begin : cut - length;
    }

    // The first closer of `length` markers in [from, limit).
    qsizetype closing(const Runs &runs, int length, qsizetype from, qsizetype limit) const {
        if (from >= limit) {
            return -1;
        }
        const auto count = qsizetype(runs.start.size());
        qsizetype k = qsizetype(runs.firstEndingAfter[std::size_t(from)]);
        // A search that begins inside a run sees only the rest of it.
        if (k < count && runs.start[std::size_t(k)] < from) {
            if (const auto at = closerAt(runs, from, runs.end[std::size_t(k)], length, limit)) {
                return *at;
            }
            ++k;
        }
        if (k >= count || runs.start[std::size_t(k)] >= limit) {
            return -1;
        }
        const qsizetype next = runs.nextCloser.at(std::size_t(length - 1))[std::size_t(k)];
        if (next < count && runs.end[std::size_t(next)] <= limit) {
            return *closerAt(runs, runs.start[std::size_t(next)], runs.end[std::size_t(next)],
                             length, m_size);
        }
        // The one run that the limit cuts may close where the whole run could not.
        const qsizetype cut = qsizetype(runs.firstEndingAfter[std::size_t(limit - 1)]);
        if (cut >= k && cut < count && runs.start[std::size_t(cut)] < limit &&
            runs.end[std::size_t(cut)] > limit) {
            if (const auto at = closerAt(runs, runs.start[std::size_t(cut)],
                                         runs.end[std::size_t(cut)], length, limit)) {
                return *at;
            }
        }
        return -1;
    }

    const Runs &runsOf(QChar marker) const { return marker == u'*' ? m_runs[0] : m_runs[1]; }

    QString walk() {
        QString out;
        out.reserve(m_size + m_size / 4);
        std::vector<Frame> frames;
        qsizetype limit = m_size;
        qsizetype i = 0;
        for (;;) {
            if (i >= limit) {
                if (frames.empty()) {
                    break;
                }
                const Frame frame = frames.back();
                frames.pop_back();
                out += frame.closeTag;
                i = frame.resume;
                limit = frame.end;
                continue;
            }
            const QChar c = m_text.at(i);
            switch (m_token[std::size_t(i)]) {
            case Token::escape:
                appendEscaped(out, m_text.at(i + 1));
                i += 2;
                continue;
            case Token::code:
                appendCode(out, i, m_tokenEnd[std::size_t(i)]);
                i = m_tokenEnd[std::size_t(i)];
                continue;
            case Token::backticks:
                out += m_text.mid(i, m_tokenEnd[std::size_t(i)] - i);
                i = m_tokenEnd[std::size_t(i)];
                continue;
            case Token::inside: // never reached: every token is stepped over whole
            case Token::plain:
                break;
            }
            if (c == u'[') {
                if (const auto link = openLink(i, limit, out)) {
                    frames.push_back({limit, link->resume, u"</a>"});
                    limit = link->textEnd;
                    ++i;
                    continue;
                }
            } else if (c == u'*' || c == u'_') {
                const Runs &runs = runsOf(c);
                const qsizetype runEnd =
                    std::min(runs.end[runs.firstEndingAfter[std::size_t(i)]], limit);
                if (const auto emphasis = openEmphasis(runs, i, runEnd, limit, out)) {
                    frames.push_back(
                        {limit, emphasis->close + emphasis->length,
                         emphasis->length == 2 ? QStringView(u"</b>") : QStringView(u"</i>")});
                    limit = emphasis->close;
                    i = emphasis->contentBegin;
                    continue;
                }
                // A run that opens nothing stays text as a whole, so "**" never half-matches.
                out += m_text.mid(i, runEnd - i);
                i = runEnd;
                continue;
            }
            appendEscaped(out, c);
            ++i;
        }
        return out;
    }

    // `code`, ``code with ` inside``: the content is shown verbatim.
    void appendCode(QString &out, qsizetype begin, qsizetype end) const {
        qsizetype length = 0;
        while (m_text.at(begin + length) == u'`') {
            ++length;
        }
        QStringView content = m_text.mid(begin + length, end - begin - 2 * length);
        // One space on each side lets a span begin or end with a backtick.
        if (content.size() > 2 && content.startsWith(u' ') && content.endsWith(u' ')) {
            content = content.mid(1, content.size() - 2);
        }
        out += u"<code>";
        for (const QChar c : content) {
            appendEscaped(out, c);
        }
        out += u"</code>";
    }

    struct Link {
        qsizetype textEnd;
        qsizetype resume;
    };

    // [text](target): the text keeps its mark-up, the target becomes the link address.
    std::optional<Link> openLink(qsizetype at, qsizetype limit, QString &out) const {
        const qsizetype close = m_bracketMatch[std::size_t(at)];
        if (close < 0 || close + 1 >= limit || m_text.at(close + 1) != u'(') {
            return std::nullopt;
        }
        const qsizetype targetBegin = close + 2;
        const qsizetype targetEnd = m_addressEnd[std::size_t(targetBegin)];
        if (targetEnd <= targetBegin || targetEnd >= limit) {
            return std::nullopt;
        }
        const QString target = m_text.mid(targetBegin, targetEnd - targetBegin).toString();
        out += u"<a href=\"" + target.toHtmlEscaped() + u"\">";
        return Link{close, targetEnd + 1};
    }

    struct Emphasis {
        qsizetype contentBegin;
        qsizetype close;
        int length;
    };

    // *emphasis*, _emphasis_, **strong**, __strong__. A delimiter opens only before a
    // non-space and closes only after one; "_" inside a word (snake_case names) is text.
    std::optional<Emphasis> openEmphasis(const Runs &runs, qsizetype at, qsizetype runEnd,
                                         qsizetype limit, QString &out) const {
        if (runs.marker == u'_' && at > 0 && m_text.at(at - 1).isLetterOrNumber()) {
            return std::nullopt;
        }
        for (const int length : {2, 1}) {
            if (runEnd - at < length) {
                continue;
            }
            const qsizetype contentBegin = at + length;
            if (contentBegin >= limit || isSpace(m_text.at(contentBegin))) {
                continue;
            }
            // The content's first token is never half a closer.
            const qsizetype from = m_tokenEnd[std::size_t(contentBegin)];
            const qsizetype close = closing(runs, length, from, limit);
            if (close < 0) {
                continue;
            }
            out += length == 2 ? u"<b>" : u"<i>";
            return Emphasis{contentBegin, close, length};
        }
        return std::nullopt;
    }

    QStringView m_text;
    qsizetype m_size;
    std::vector<Token> m_token;
    std::vector<qsizetype> m_tokenEnd;
    std::vector<qsizetype> m_bracketMatch;
    std::vector<qsizetype> m_addressEnd;
    std::array<Runs, 2> m_runs{Runs{u'*', {}, {}, {}, {}}, Runs{u'_', {}, {}, {}, {}}};
};

} // namespace

QString InlineMarkup::toHtml(const QString &text) {
    return Renderer(text).render();
}

QString InlineMarkup::localizedHtml(const QString &key) {
    return toHtml(Localizable::string(key));
}
