#include "storage/settingsfiles.h"

#include "storage/appfilesystem.h"
#include "storage/jsondecoder.h"
#include "storage/jsonencoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString privateFallbackFolder() {
    static const QString path = SettingsFiles::makePrivateFolder();
    return path;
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
    dir.setAutoRemove(false);
    return dir.isValid() ? dir.path() : QString();
}

QString SettingsFiles::folder() {
    const QString support = AppFileSystem::applicationSupport();
    if (!support.isEmpty() && QDir().mkpath(support)) {
        const QString storage = support + QStringLiteral("/tile-storage");
        if (QFileInfo(storage).isDir() || QDir(support).mkdir(QStringLiteral("tile-storage"))) {
            return storage;
        }
    }
    return privateFallbackFolder();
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
    result.status = ReadStatus::failed;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        if (error) {
            *error = QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
        }
        file.cancelWriting();
        return false;
    }
    return true;
}

QString SettingsFiles::moveAside(const QString &path, const QDateTime &now) {
    const QString base = path + QStringLiteral(".damaged-") +
                         now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = base + QLatin1Char('-') + QString::number(n);
    }
    return QFile::rename(path, target) ? target : QString();
}

void SettingsFiles::printError(const QString &description) {
    std::fputs(description.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
