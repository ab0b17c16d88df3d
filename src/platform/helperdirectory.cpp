/*
 * Finds the helper folder afresh on each call, taking the first of override, environment and known
 * locations beside the executable.
 */
#include "platform/helperdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

// Guards overrideDirectory, which path and setOverride may touch from different threads.
std::mutex overrideMutex;
QString overrideDirectory;

QString executableDirectory() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    // Works before an application object exists; dropping the last section turns "/opt/bin/app"
    // into "/opt/bin".
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

bool holdsHelpers(const QString &directory) {
    const QFileInfo tool(directory + QStringLiteral("/log"));
    return tool.isFile() && tool.isExecutable();
}

} // namespace

QString HelperDirectory::path() {
    {
        std::lock_guard lock(overrideMutex);
        if (!overrideDirectory.isEmpty()) {
            return overrideDirectory;
        }
    }
    const QString fromEnvironment = qEnvironmentVariable("QUORBEL_HELPER_DIR");
    // An explicit folder is returned as given; only the candidates below must contain an
    // executable "log".
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    const QString base = executableDirectory();
    const QStringList candidates{base + QStringLiteral("/../libexec/quorbel"),
                                 base + QStringLiteral("/../tools/log")};
    for (const QString &candidate : candidates) {
        if (holdsHelpers(candidate)) {
            // Resolves the "..", so "/usr/bin/../libexec/quorbel" becomes "/usr/libexec/quorbel".
            return QDir::cleanPath(candidate);
        }
    }
    return {};
}

void HelperDirectory::setOverride(const QString &directory) {
    std::lock_guard lock(overrideMutex);
    overrideDirectory = directory;
}
