#pragma once

#include <QString>

/// Tooltips that show outside text (log values, process names) exactly as it is: Qt would
/// render a text that looks like mark-up as rich text. Plain functions; any thread.
namespace ToolTipText {

/// A tooltip text that displays `text` verbatim.
QString plain(const QString &text);
/// A tooltip text that shows the prose `text` as it is, wrapped into lines of a readable
/// width rather than one line as wide as the text.
QString wrapped(const QString &text);

} // namespace ToolTipText
