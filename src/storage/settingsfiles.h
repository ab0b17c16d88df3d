#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

/// The settings files of the storage folder: where they live, reading, atomic writing and
/// moving a damaged one aside. Free of state apart from the once-made fallback folder; safe from
/// any thread.
namespace SettingsFiles {

/// The storage folder "tile-storage" under the application data folder, created when missing;
/// when it cannot be had, a private per-user folder (mode 0700) made once for this process;
/// empty when that cannot be made either.
QString folder();
/// A fresh folder in the temporary folder that only this user can enter (mode 0700), or empty
/// when none can be made. `folder()` makes its fallback with it, once per process.
QString makePrivateFolder();
/// When folder() had to fall back: the storage folder that could not be made or written and
/// the private folder used instead, handed out once per process so that the run says so
/// once; nothing afterwards, or when there was no fallback.
struct FallbackNotice {
    QString unwritable;
    QString used;
};
std::optional<FallbackNotice> takeFallbackNotice();
/// The settings file of `key` in `directory`: "defaults-" + key + ".json".
QString fileName(const QString &key);

enum class ReadStatus { missing, read, failed };

struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    QJsonValue value;
    QString error;
};

/// Reads and parses the one JSON value in the file at `path`.
ReadResult read(const QString &path);
/// Encodes `value` with the shared encoder and replaces the file at `path` as a whole, or
/// leaves it untouched and sets `*error`.
bool write(const QString &path, const QJsonValue &value, QString *error);
/// Renames the file at `path` to path + ".damaged-" + the UTC time ("20261219T041500", with a
/// counter when that name is taken). Returns the new path, or empty when the rename failed.
QString moveAside(const QString &path, const QDateTime &now = QDateTime::currentDateTimeUtc());
/// The settings storage's one console output: a failed write's description and a line break.
void printError(const QString &description);

} // namespace SettingsFiles
