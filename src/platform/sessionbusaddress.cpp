/*
 * Judges from environment variables and the file system alone whether a session bus can be had; no
 * connection is tried. The start-up call applies that test to the process's own environment and
 * overwrites the address variable when it fails.
 */
#include "platform/sessionbusaddress.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

const QString addressVariable = QStringLiteral("DBUS_SESSION_BUS_ADDRESS");

} // namespace

bool SessionBusAddress::reachable(const QProcessEnvironment &environment) {
    if (!environment.value(addressVariable).isEmpty()) {
        return true;
    }
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    struct stat status {};
    // S_ISSOCK rules out a plain file or directory named "bus".
    if (!runtime.isEmpty() &&
        ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &status) == 0 &&
        S_ISSOCK(status.st_mode)) {
        return true;
    }
    // libdbus starts dbus-launch through the path, as a shell would; without one, from the
    // C library's default.
    QString path = environment.value(QStringLiteral("PATH"));
    if (path.isEmpty()) {
        path = QStringLiteral("/bin:/usr/bin");
    }
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-launch"),
                                           path.split(QLatin1Char(':'), Qt::SkipEmptyParts))
                .isEmpty();
}

bool SessionBusAddress::disableWhereUnreachable() {
    // An address already set, even "disabled:", counts as reachable, so a second call changes
    // nothing and returns false.
    if (reachable(QProcessEnvironment::systemEnvironment())) {
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return true;
}
