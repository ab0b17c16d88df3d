/*
 * Prepares tooltip strings so that Qt shows them literally, escaping only those it would take for
 * mark-up; wrapped breaks the lines first and passes the result through plain.
 */
#include "uikit/tooltiptext.h"

#include <QStringList>
#include <QTextDocument>

QString ToolTipText::plain(const QString &text) {
    if (text.isEmpty() || !Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString ToolTipText::wrapped(const QString &text, qsizetype columns) {
    // Plain lines rather than rich text, which Qt would wrap to a width of its own choosing.
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 is the joining space: with 10 columns, words of 5 and 4 letters share a line,
            // 5 and 5 do not.
            if (!line.isEmpty() && line.size() + 1 + word.size() > columns) {
                lines.append(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // Also appends an empty line, so blank lines survive.
        lines.append(line);
    }
    return plain(lines.join(QLatin1Char('\n')));
}
