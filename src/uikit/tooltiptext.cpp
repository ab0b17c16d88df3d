#include "uikit/tooltiptext.h"

#include <QTextDocument>

QString ToolTipText::plain(const QString &text) {
    if (text.isEmpty() || !Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString ToolTipText::wrapped(const QString &text) {
    if (text.isEmpty()) {
        return text;
    }
    // Qt wraps a tooltip only when it is rich text.
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
