#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

/// The text rules shared by the help articles, their table of contents and their mark-up:
/// decoding a resource's bytes, the line terminators and the white-space set. Plain
/// functions; any thread.
namespace ArticleText {

/// The bytes as text in the encoding their data shows: a byte-order mark (UTF-8, UTF-16,
/// UTF-32), else UTF-8 when the bytes are valid UTF-8, else UTF-16 when every other byte of
/// ASCII text is zero, else Latin-1.
QString decode(const QByteArray &data);
/// Reads the file (or resource) at `path` and decodes it; nothing when it cannot be read.
std::optional<QString> readFile(const QString &path);

/// U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isNewline(QChar c);
/// Tab and the Unicode space separators.
bool isWhiteSpace(QChar c);

/// The text cut at every newline character, each one ending a line; "" gives one empty line.
QStringList splitLines(const QString &text);
/// `text` without white space (not newlines) at either end.
QString trimWhiteSpace(const QString &text);
/// `text` without white space or newlines at either end.
QString trimWhiteSpaceAndNewlines(const QString &text);

} // namespace ArticleText
