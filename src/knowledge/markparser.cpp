/*
 * Turns an article body into a flat list of elements, one line at a time. A trimmed line is
 * classified by its opening characters; a line that matches nothing waits in a buffer. A heading,
 * image or note first flushes that buffer through textBlock() as a text element, even when it is
 * empty, and then adds itself, which keeps text and other elements alternating.
 */
#include "knowledge/markparser.h"

#include "knowledge/articletext.h"

#include <cmath>

using Kind = MarkParser::Element::Kind;

namespace {

// The text after the last `marker` of the line; "# Tags #new" is headed "new".
QString headingText(const QString &line, const QString &marker) {
    // The caller has already matched the marker at the start of the line, so a position is always
    // found.
    const qsizetype at = line.lastIndexOf(marker);
    return ArticleText::trimWhiteSpaceAndNewlines(line.mid(at + marker.size()));
}

// The number the leading decimal digits spell, and how many there were; no number when there
// are none or it does not fit 64 signed bits.
std::optional<double> leadingNumber(const QString &text, qsizetype *digits) {
    qsizetype count = 0;
    while (count < text.size() && text.at(count) >= u'0' && text.at(count) <= u'9') {
        ++count;
    }
    *digits = count;
    if (count == 0) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.left(count).toLongLong(&ok, 10);
    // The digit count is already set here, so the caller still cuts an oversized number out of the
    // alternative text while the width stays unset.
    if (!ok) {
        return std::nullopt;
    }
    return double(value);
}

// Seventeen significant digits tell any two doubles apart; 320 still prints as "320".
QString number(double value) {
    return std::isinf(value) ? QStringLiteral("inf") : QString::number(value, 'g', 17);
}

} // namespace

// Each maker sets only its own fields and leaves the others at their defaults, so the memberwise
// == compares nothing left over from another type.
Kind Kind::makeText(const QString &text) {
    Kind kind;
    kind.type = Type::text;
    kind.text = text;
    return kind;
}

Kind Kind::makeImage(const QString &name, const MarkParser::ImageOptions &options) {
    Kind kind;
    kind.type = Type::image;
    kind.name = name;
    kind.options = options;
    return kind;
}

Kind Kind::makeHeading(int level, const QString &text) {
    Kind kind;
    kind.type = Type::heading;
    kind.level = level;
    kind.text = text;
    return kind;
}

Kind Kind::makeNote(const QString &text) {
    Kind kind;
    kind.type = Type::note;
    kind.text = text;
    return kind;
}

MarkParser::MarkParser(QString string)
    : m_string(std::move(string)) {}

QList<MarkParser::Element> MarkParser::parse() const {
    QList<Element> elements;
    QStringList buffered;
    const auto append = [&elements](const Kind &kind) {
        // The size before appending is the new element's position, so ids run from 0 without gaps.
        elements.append(Element{int(elements.size()), kind});
    };
    for (const QString &raw : ArticleText::splitLines(m_string)) {
        const QString line = ArticleText::trimWhiteSpace(raw);
        std::optional<Kind> kind;
        // The space after the marks keeps these tests apart: "## x" fails the "# " test, and "####
        // x" fails all three and stays running text.
        if (line.startsWith(u"### ")) {
            kind = Kind::makeHeading(3, headingText(line, QStringLiteral("###")));
        } else if (line.startsWith(u"## ")) {
            kind = Kind::makeHeading(2, headingText(line, QStringLiteral("##")));
        } else if (line.startsWith(u"# ")) {
            kind = Kind::makeHeading(1, headingText(line, QStringLiteral("#")));
        } else if (line.startsWith(u"![")) {
            // A line that names no image stays running text rather than vanishing.
            kind = imageElement(line);
        } else if (line.startsWith(u"> ")) {
            kind = Kind::makeNote(line.mid(2));
        }
        if (!kind) {
            // The trimmed line is stored, so a line of blanks becomes empty and textBlock() can
            // see it as a paragraph break.
            buffered.append(line);
            continue;
        }
        append(Kind::makeText(textBlock(buffered)));
        append(*kind);
        buffered.clear();
    }
    // A body that ends with a heading, image or note gets no closing text element.
    if (!buffered.isEmpty()) {
        append(Kind::makeText(textBlock(buffered)));
    }
    return elements;
}

QString MarkParser::textBlock(const QStringList &lines) {
    const QString marker = QString::fromUtf16(hardNewLine);
    QString text = lines.join(u'\n');
    // A run that starts with empty lines keeps exactly one leading break: "", "", "a" gives
    // "\n\na".
    if (!text.isEmpty() && text.at(0) == u'\n') {
        text = marker + ArticleText::trimWhiteSpaceAndNewlines(text.mid(1));
    }
    // Paragraph breaks are parked as the marker before single newlines turn into spaces; otherwise
    // they would be flattened too. Lines "a", "b", "", "c" become "a b\n\nc".
    text.replace(QStringLiteral("\n\n"), marker);
    text.replace(u'\n', u' ');
    text.replace(marker, QStringLiteral("\n\n"));
    return text;
}

// For "![Tags width=320 bordered=1](tags.png)" the name is "tags.png", the width 320 and the
// border 1; both settings are cut out of the alternative text.
std::optional<Kind> MarkParser::imageElement(const QString &line) {
    QString rest = line;
    rest.remove(QStringLiteral("!["));
    const QStringList parts = rest.split(QStringLiteral("]("));
    if (parts.size() < 2) {
        return std::nullopt;
    }
    ImageOptions options;
    // Drops the closing parenthesis. chopped() must not be asked for more characters than there
    // are, hence the test for an empty part.
    const QString name = parts.at(1).chopped(parts.at(1).isEmpty() ? 0 : 1);
    QString alt = parts.at(0);

    const QString widthKey = QStringLiteral("width=");
    if (alt.contains(widthKey)) {
        const QStringList pieces = alt.split(widthKey);
        qsizetype digits = 0;
        // Without a usable number the width stays infinite, which means no width was asked for.
        if (const std::optional<double> width = leadingNumber(pieces.at(1), &digits)) {
            options.width = *width;
        }
        alt = pieces.at(0) + ArticleText::trimWhiteSpace(pieces.at(1).mid(digits));
    }
    const QString borderKey = QStringLiteral("bordered=1");
    if (alt.contains(borderKey)) {
        const QStringList pieces = alt.split(borderKey);
        alt = ArticleText::trimWhiteSpace(pieces.at(0)) + u' ' +
              ArticleText::trimWhiteSpace(pieces.at(1));
        options.borderWidth = 1;
    }
    options.alt = alt;
    return Kind::makeImage(name, options);
}

QString MarkParser::describe(const Element &element) {
    const Kind &kind = element.kind;
    const auto quoted = [](const QString &text) -> QString {
        QString escaped = text;
        // Backslashes go first; otherwise the one written for a newline would be doubled as well.
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        escaped.replace(u'\n', QStringLiteral("\\n"));
        return u"«" + escaped + u"»";
    };
    QString out = QString::number(element.id) + u' ';
    switch (kind.type) {
    case Kind::Type::text:
        return out + u"text " + quoted(kind.text);
    case Kind::Type::heading:
        return out + u"heading" + QString::number(kind.level) + u' ' + quoted(kind.text);
    case Kind::Type::note:
        return out + u"note " + quoted(kind.text);
    case Kind::Type::image:
        return out + u"image " + quoted(kind.name) + u" alt=" + quoted(kind.options.alt) +
               u" width=" + number(kind.options.width) + u" height=" + number(kind.options.height) +
               u" border=" + number(kind.options.borderWidth);
    }
    return out;
}
