#pragma once

#include <QString>

/// Renders the inline mark-up of a looked-up text (strong, emphasis, code spans, links) as
/// escaped rich text for a QLabel or QTextBrowser. Plain functions; any thread.
namespace InlineMarkup {

/// `text` with its inline mark-up as HTML; everything else is escaped.
QString toHtml(const QString &text);
/// The string-table text of `key` rendered by `toHtml`.
QString localizedHtml(const QString &key);

} // namespace InlineMarkup
