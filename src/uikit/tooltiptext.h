#pragma once

#include <QString>

/// Tooltips that show outside text (log values, process names) exactly as it is: Qt would
/// render a text that looks like mark-up as rich text. Plain functions; any thread.
namespace ToolTipText {

/// A tooltip text that displays `text` verbatim.
QString plain(const QString &text);
/// The prose `text` as a tooltip in lines of at most `columns` characters, broken at spaces
/// (a longer word stands alone), rather than one line as wide as the text; its own line
/// breaks stay.
QString wrapped(const QString &text, qsizetype columns = 60);

} // namespace ToolTipText
