/*
 * Checks how a session bus is judged reachable, using folders laid out once in a temporary
 * directory. Each table row picks some of those folders as runtime folder and search path and
 * hands them over in an environment built for that row. The last test works on the process's own
 * variables instead, so it sets or clears the ones it depends on before each call.
 */
#include "platform/sessionbusaddress.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file at `path`, as a running bus leaves one; the descriptor stays open.
int bindSocket(const QString &path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    // Binding is what creates the socket file. Nothing ever listens on it, yet the tests expect it
    // to count as a bus, so the check under test cannot depend on connecting.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Returns void because QVERIFY leaves the function with a plain return.
void writeFile(const QString &path, QFileDevice::Permissions permissions) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // Set explicitly after closing, so the execute bit depends on the argument and not on the
    // defaults for new files.
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

class SessionBusAddressTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // "empty" stays without content and stands for "nothing here", both as runtime folder and
        // as search path.
        for (const char *name : {"empty", "runtime-socket", "runtime-file", "bin", "bin-plain"}) {
            QVERIFY(QDir(m_dir.path()).mkpath(QString::fromLatin1(name)));
        }
        m_socket = bindSocket(m_dir.filePath("runtime-socket/bus"));
        QVERIFY(m_socket >= 0);
        writeFile(m_dir.filePath("runtime-file/bus"), QFile::ReadOwner | QFile::WriteOwner);
        writeFile(m_dir.filePath("bin/dbus-launch"),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Differs from the file in "bin" only by the missing execute permission.
        writeFile(m_dir.filePath("bin-plain/dbus-launch"), QFile::ReadOwner | QFile::WriteOwner);
    }

    // Only the descriptor is closed here; the socket file goes with the temporary directory.
    void cleanupTestCase() { ::close(m_socket); }

    void reachable_data() {
        QTest::addColumn<QString>("address");
        // The runtime and path columns hold folder names relative to the temporary directory, and
        // path may list several separated by colons.
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("reachable");
        // Both folders are empty, so the given address alone has to be enough.
        QTest::newRow("an address is given") << "unix:path=/run/user/1000/bus"
                                             << "empty"
                                             << "empty" << true;
        QTest::newRow("nothing to reach, nothing to start it") << ""
                                                               << "empty"
                                                               << "empty" << false;
        QTest::newRow("the user's bus socket") << ""
                                               << "runtime-socket"
                                               << "empty" << true;
        // The name alone does not count: a regular file called "bus" is no bus.
        QTest::newRow("a file where the socket would be") << ""
                                                          << "runtime-file"
                                                          << "empty" << false;
        // The program sits in the second folder, so a search that stops at the first would miss
        // it.
        QTest::newRow("dbus-launch on the path") << ""
                                                 << "empty"
                                                 << "empty:bin" << true;
        QTest::newRow("a dbus-launch that does not run") << ""
                                                         << "empty"
                                                         << "bin-plain" << false;
    }

    void reachable() {
        QFETCH(QString, address);
        QFETCH(QString, runtime);
        QFETCH(QString, path);
        QFETCH(bool, reachable);
        // Starts out empty, so a bus address or search path of the machine running the test cannot
        // leak in.
        QProcessEnvironment environment;
        // An empty column means the variable is absent, not set to an empty text.
        if (!address.isEmpty()) {
            environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        }
        environment.insert("XDG_RUNTIME_DIR", m_dir.filePath(runtime));
        QStringList folders;
        // Each folder needs the prefix of its own: "empty:bin" becomes the full path of "empty", a
        // colon and the full path of "bin".
        for (const QString &folder : path.split(':')) {
            folders.append(m_dir.filePath(folder));
        }
        environment.insert("PATH", folders.join(':'));
        QCOMPARE(SessionBusAddress::reachable(environment), reachable);
    }

    // Where nothing can be reached, asking fails at once; a bus that can be reached is left
    // as it is.
    void disabledOnlyWhereUnreachable() {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath("empty")));
        qputenv("PATH", QFile::encodeName(m_dir.filePath("empty")));
        QVERIFY(SessionBusAddress::disableWhereUnreachable());
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));

        // The call above has set this variable. Left in place it would count as a given address,
        // and the socket would no longer be what is tested.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath("runtime-socket")));
        QVERIFY(!SessionBusAddress::disableWhereUnreachable());
        // A reachable bus must not cause the variable to be written at all.
        QVERIFY(!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    }

private:
    QTemporaryDir m_dir;
    // Stays -1 until initTestCase has bound the socket.
    int m_socket = -1;
};

QTEST_GUILESS_MAIN(SessionBusAddressTest)
#include "sessionbusaddress_test.moc"
