#pragma once

#include <QByteArray>
#include <QString>

/// Replacing a file as a whole: every atomic write of quorbel's settings and window files goes
/// through here. Keeps no state; safe from any thread.
namespace AtomicFile {

/// Writes `bytes` to a temporary file beside `path` and renames it over `path`. On any failure
/// (a full disk, a read-only folder, a failed rename) the old file stays as it was, the
/// temporary file is removed and `*error` (when given) says what went wrong.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace AtomicFile
