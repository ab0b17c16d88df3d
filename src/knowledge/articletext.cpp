#include "knowledge/articletext.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Text without a byte-order mark that looks like ASCII written in 16-bit units: the zero
// bytes sit on one side of every pair.
std::optional<QStringConverter::Encoding> utf16WithoutMark(const QByteArray &data) {
    if (data.size() < 2 || data.size() % 2 != 0) {
        return std::nullopt;
    }
    bool zeroHigh = true;
    bool zeroLow = true;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        // The bytes 41 00 42 00 keep zeroHigh true and mean little-endian; 00 41 00 42 keep
        // zeroLow true. A pair with two zero bytes or none rules out both.
        zeroHigh = zeroHigh && data.at(i + 1) == '\0' && data.at(i) != '\0';
        zeroLow = zeroLow && data.at(i) == '\0' && data.at(i + 1) != '\0';
        if (!zeroHigh && !zeroLow) {
            return std::nullopt;
        }
    }
    return zeroHigh ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

template <typename Predicate>
QString trimmed(const QString &text, Predicate drop) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text.at(begin))) {
        ++begin;
    }
    while (end > begin && drop(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

} // namespace

QString ArticleText::decode(const QByteArray &data) {
    if (const auto marked = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*marked);
        return decoder(data);
    }
    // Valid UTF-8 wins over the zero-byte guess: "a\0b\0" is UTF-8 text with NULs in it.
    // Stateless, so a sequence cut off at the end is an error rather than held back.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(data);
    if (!utf8.hasError()) {
        return text;
    }
    if (const auto utf16 = utf16WithoutMark(data)) {
        QStringDecoder decoder(*utf16);
        return decoder(data);
    }
    return QString::fromLatin1(data);
}

std::optional<QString> ArticleText::readFile(const QString &path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return decode(file.readAll());
}

bool ArticleText::isNewline(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool ArticleText::isWhiteSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringList ArticleText::splitLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isNewline(text.at(i))) {
            // Each newline character cuts by itself, so "a\r\nb" gives "a", "" and "b".
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last newline is a line even when empty: "a\n" gives "a" and "".
    lines.append(text.mid(start));
    return lines;
}

QString ArticleText::trimWhiteSpace(const QString &text) {
    return trimmed(text, isWhiteSpace);
}

QString ArticleText::trimWhiteSpaceAndNewlines(const QString &text) {
    return trimmed(text, [](QChar c) { return isWhiteSpace(c) || isNewline(c); });
}
