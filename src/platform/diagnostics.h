#pragma once

#include <QByteArray>
#include <QString>

/// The one way quorbel's own lines reach standard error. Plain functions; any thread.
namespace Diagnostics {

/// Says `message` as the line "quorbel: <message>". It goes through Qt's message handler as a
/// warning, so a test expects it with `QTest::ignoreMessage` and a run sees it flushed on
/// standard error.
void print(const QString &message);

/// Writes `line` exactly as given, with a line feed, and flushes: for the reports that scripts
/// read (`QUORBEL_PRINT_WINDOWS`), which no message pattern may reshape.
void printExact(const QByteArray &line);

} // namespace Diagnostics
