/*
 * Builds the paths of the app's files, creating folders as it goes, and deletes such files. path()
 * starts from applicationSupport(), then adds one folder level at a time through ensureFolder and
 * stops at the first failure. remove() goes through path() too, so both agree on where a name
 * lives. fileName() is separate: callers pass its result as the name.
 */
#include "storage/appfilesystem.h"

#include "storage/checksum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Creates `child` inside `parent` when nothing is there; intermediate folders are not made.
bool ensureFolder(const QString &parent, const QString &child, QString *error) {
    const QString path = parent + QLatin1Char('/') + child;
    if (QFileInfo::exists(path)) {
        return true;
    }
    if (!QDir(parent).mkdir(child)) {
        if (error) {
            *error = QStringLiteral("Could not create the folder %1.").arg(path);
        }
        return false;
    }
    return true;
}

} // namespace

QString AppFileSystem::applicationSupport() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An unknown location must stay empty: with the suffix added it would read "/quorbel", a
    // folder in the root.
    return base.isEmpty() ? QString() : base + QStringLiteral("/quorbel");
}

std::optional<QString> AppFileSystem::path(const QString &name, Folder folder,
                                           QString *error) const {
    const QString support = applicationSupport();
    // mkpath makes all missing parents and succeeds when the folder is already there, so each
    // later step has a single level to create.
    if (support.isEmpty() || !QDir().mkpath(support)) {
        if (error) {
            *error =
                QStringLiteral("Could not create the application data folder %1.").arg(support);
        }
        return std::nullopt;
    }
    const QString storageName = QStringLiteral("tile-storage");
    if (!ensureFolder(support, storageName, error)) {
        return std::nullopt;
    }
    QString folderPath = support + QLatin1Char('/') + storageName;
    if (folder != Folder::storage) {
        const QString sub =
            folder == Folder::persisted ? QStringLiteral("persisted") : QStringLiteral("incoming");
        if (!ensureFolder(folderPath, sub, error)) {
            return std::nullopt;
        }
        folderPath += QLatin1Char('/') + sub;
    }
    // The file itself need not exist. For persisted and "a.json" the result ends in
    // "/quorbel/tile-storage/persisted/a.json".
    return folderPath + QLatin1Char('/') + name;
}

bool AppFileSystem::remove(const QString &name, Folder folder, QString *error) const {
    // Resolving the path creates missing folders, so even a removal that then fails can leave new
    // empty folders behind.
    const auto filePath = path(name, folder, error);
    if (!filePath) {
        return false;
    }
    QFile file(*filePath);
    if (!file.exists()) {
        if (error) {
            *error = QStringLiteral("The file %1 does not exist.").arg(*filePath);
        }
        return false;
    }
    if (!file.remove()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

// Hashing gives a name of 37 characters (32 digits plus ".json") whatever the length of the input,
// and a slash in it cannot add a folder level.
QString AppFileSystem::fileName(const QString &name) {
    return Checksum::md5(name.toUtf8()) + QStringLiteral(".json");
}
