/*
 * Finds the folder for settings files, and reads, writes and sets aside single files. The
 * application data folder is tried first; otherwise one private temporary folder serves the whole
 * run, and the first failure is noted in shared state that takeFallbackNotice hands out once.
 * Reading and writing report problems to the caller rather than printing them.
 */
#include "storage/settingsfiles.h"

#include "storage/appfilesystem.h"
#include "storage/atomicfile.h"
#include "storage/jsondecoder.h"
#include "storage/jsonencoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <mutex>

namespace {

QString privateFallbackFolder() {
    // Made at most once, so later calls return the same folder; an empty path from a failed
    // attempt is kept as well.
    static const QString path = SettingsFiles::makePrivateFolder();
    return path;
}

// The first storage folder that could not be had, and whether the run has said so yet.
struct Fallback {
    // Guards both fields below.
    std::mutex mutex;
    QString unwritable;
    bool told = false;
};

Fallback &fallback() {
    static Fallback instance;
    return instance;
}

} // namespace

QString SettingsFiles::makePrivateFolder() {
    // A shared, predictable folder under /tmp would let another user plant or block our
    // settings files, so the fallback is a fresh folder that only this user can enter.
    QString base = QDir::tempPath();
    if (base.isEmpty()) {
        // TMPDIR names no folder; an empty base would put the folder into "/".
        base = QStringLiteral("/tmp");
    }
    QTemporaryDir dir(base + QStringLiteral("/quorbel-XXXXXX"));
    // dir is destroyed on return and would otherwise delete the folder whose path is being handed
    // out.
    dir.setAutoRemove(false);
    return dir.isValid() ? dir.path() : QString();
}

QString SettingsFiles::folder() {
    const QString support = AppFileSystem::applicationSupport();
    const QString storage = support + QStringLiteral("/tile-storage");
    if (!support.isEmpty() && QDir().mkpath(support)) {
        // mkdir reports failure for a folder that already exists, hence the isDir test before it.
        if (QFileInfo(storage).isDir() || QDir(support).mkdir(QStringLiteral("tile-storage"))) {
            return storage;
        }
    }
    {
        Fallback &state = fallback();
        const std::lock_guard lock(state.mutex);
        // Only the first failure is kept, and the inner block releases the lock before the private
        // folder is made.
        if (state.unwritable.isEmpty()) {
            state.unwritable = support.isEmpty() ? QStringLiteral("(no data folder)") : storage;
        }
    }
    return privateFallbackFolder();
}

std::optional<SettingsFiles::FallbackNotice> SettingsFiles::takeFallbackNotice() {
    Fallback &state = fallback();
    const std::lock_guard lock(state.mutex);
    if (state.unwritable.isEmpty() || state.told) {
        return std::nullopt;
    }
    state.told = true;
    return FallbackNotice{state.unwritable, privateFallbackFolder()};
}

QString SettingsFiles::fileName(const QString &key) {
    return QStringLiteral("defaults-") + key + QStringLiteral(".json");
}

SettingsFiles::ReadResult SettingsFiles::read(const QString &path) {
    ReadResult result;
    QFile file(path);
    if (!file.exists()) {
        return result;
    }
    // Assumes failure from here on, so each early return below needs only its error text; a
    // missing file has already returned without one.
    result.status = ReadStatus::failed;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading broke off, so the error state has to be
    // asked for.
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    const auto value = sharedJSONDecoder().decode(bytes);
    if (!value) {
        result.error = value.error().message();
        return result;
    }
    result.status = ReadStatus::read;
    result.value = *value;
    return result;
}

bool SettingsFiles::write(const QString &path, const QJsonValue &value, QString *error) {
    const auto bytes = sharedJSONEncoder().encode(value, error);
    if (!bytes) {
        return false;
    }
    if (path.isEmpty()) {
        if (error) {
            *error = QStringLiteral("Could not write the settings: there is no folder to keep "
                                    "them in.");
        }
        return false;
    }
    return AtomicFile::write(path, *bytes, error);
}

QString SettingsFiles::moveAside(const QString &path, const QDateTime &now) {
    const QString base = path + QStringLiteral(".damaged-") +
                         now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QString target = base;
    // A second file moved aside within the same second gets the ending "-2", the next one "-3".
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = base + QLatin1Char('-') + QString::number(n);
    }
    return QFile::rename(path, target) ? target : QString();
}

void SettingsFiles::printError(const QString &description) {
    std::fputs(description.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed so the line appears at once even when stdout is buffered.
    std::fflush(stdout);
}
