/*
 * Runs FileStreamInputProvider against real files in temporary folders and checks what reaches a
 * SourceRecorder. Most tests go the same way: put the path into `config.appName`, attach the
 * recorder before `run()`, then wait for outputs, errors or terminations, since these come in
 * through the event loop. The following tests let a real `tail -F` read the file, so each change
 * waits until the lines before it have arrived. The refusal tests use files that must not be
 * followed: `refusal()` gives a reason, no child starts, and the reason arrives as an error
 * together with the launch-failed status.
 */
#include "engine/filestreaminputprovider.h"
#include "helpers/sourcerecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Creates the file if it is missing. The file is closed on return, which flushes it, so tail can
// see the bytes by then. A failing check here leaves only this helper; the calling test runs on
// but is marked as failed.
void append(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QStringList numbered(int from, int to) {
    QStringList lines;
    for (int i = from; i <= to; ++i) {
        lines << QStringLiteral("line %1").arg(i);
    }
    return lines;
}

QByteArray joined(const QStringList &lines) {
    return (lines.join('\n') + '\n').toUtf8();
}

// Root reads every file; for as long as it lives, this thread loses the capabilities that
// let it, so a file's mode counts as it does for an ordinary user.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        // If the current sets cannot be read, nothing is changed and `m_dropped` stays false, so
        // the destructor has nothing to put back.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Both capability numbers are below 32, so their bits sit in the first of the two structs.
        // Only the effective set shrinks; the permitted set keeps them, which is what lets the
        // destructor raise them again. For an ordinary user the bits are clear already and nothing
        // changes.
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFileOverride() {
        if (m_dropped) {
            ::syscall(SYS_capset, &m_header, m_saved);
        }
    }
    // A copy would put the saved sets back a second time, at the end of its own life.
    WithoutFileOverride(const WithoutFileOverride &) = delete;
    WithoutFileOverride &operator=(const WithoutFileOverride &) = delete;

private:
    // Process id 0 means the calling thread, so the object has to be destroyed on the thread that
    // made it.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface describes 64 capabilities as two structs of 32 bits each; a
    // single one would be overrun by `capget`.
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace

class FileStreamInputProviderTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsKeepThePathWhole() {
        // The path is one argument of its own, so the space in it needs no quoting.
        QCOMPARE(FileStreamInputProvider::arguments("/var/log/my app.log"),
                 (QStringList{"tail", "-F", "/var/log/my app.log"}));
    }

    void followsTheFileThroughRotation_data() {
        QTest::addColumn<QString>("rotation");
        QTest::newRow("rename and create") << "rename";
        QTest::newRow("copy and truncate") << "copytruncate";
        QTest::newRow("truncate to a smaller size") << "truncate";
    }

    void followsTheFileThroughRotation() {
        QFETCH(QString, rotation);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("my app.log");
        // The four lines fit into the last ten that tail prints at its start, so lines written
        // before `run()` arrive too. "$sys:reset" has to come through as ordinary text.
        append(path, joined(numbered(1, 3)) + "$sys:reset\n");

        LogInputConfiguration config;
        config.appName = path;
        FileStreamInputProvider source(config);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QStringList expected = numbered(1, 3) << "$sys:reset";
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, expected, 20000);

        // Appended only after the first lines have arrived, so these are read by following and not
        // by the first look at the file.
        append(path, joined(numbered(4, 6)));
        expected << numbered(4, 6);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, expected, 20000);

        // Every rotation leaves a new file that is shorter than what tail has read so far.
        if (rotation == "rename") {
            QVERIFY(QFile::rename(path, path + ".1"));
            append(path, joined(numbered(7, 8)));
        } else if (rotation == "copytruncate") {
            QVERIFY(QFile::copy(path, path + ".1"));
            // Here the file stays the same and only its size drops. tail has read 53 bytes by now
            // (21 + 11 + 21) and the new content has 14, so the smaller size gives the truncation
            // away.
            QVERIFY(QFile::resize(path, 0));
            append(path, joined(numbered(7, 8)));
        } else {
            // Opening empties the file at once; the buffered bytes are written when `file` is
            // closed at the end of this branch.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(joined(numbered(7, 8)));
        }
        expected << numbered(7, 8);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, expected, 20000);

        // Lines after the rotation show that the new content is still being followed and was not
        // just read once.
        append(path, joined(numbered(9, 10)));
        expected << numbered(9, 10);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, expected, 20000);
        QVERIFY(source.isRunning());
        QVERIFY(recorder.terminations.empty());
        // tail tells about the rotation on standard error; only its first words arrive.
        QVERIFY(recorder.errors.size() <= 1);

        // A stop that was asked for is no termination: the process id goes back to 0 and the
        // recorder still has none.
        source.stop();
        QTRY_VERIFY_WITH_TIMEOUT(source.process().processId() == 0, 20000);
        QVERIFY(recorder.terminations.empty());
    }

    void aLineWrittenInTwoPartsArrivesWhole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("parts.log");
        append(path, "start\n");
        LogInputConfiguration config;
        config.appName = path;
        FileStreamInputProvider source(config);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // Once "start" is here, tail is following, so the two parts below are read as they are
        // written.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, QStringList{"start"}, 20000);
        append(path, "Temp: 4");
        // The pause gives tail time to pass on "Temp: 4" by itself, so that the line really has to
        // be joined from two reads.
        QTest::qWait(300);
        // The "2" completes "Temp: 42", the empty line gives no output, and the two bytes that are
        // not valid UTF-8 arrive as a note with their count.
        append(path, "2\n\n\xFF\xFE\n");
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs,
                                  (QStringList{"start", "Temp: 42", "<2 bytes of non-utf8 data>"}),
                                  20000);
        source.stop();
    }

    void onlyRegularFilesAreFollowed_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("character device") << "device";
        QTest::newRow("link to a device") << "link";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("folder") << "folder";
    }

    void onlyRegularFilesAreFollowed() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath("special");
        int socketFd = -1;
        if (kind == "device") {
            path = "/dev/zero";
        } else if (kind == "link") {
            // The link itself is harmless to look at; the decision has to depend on what it points
            // to.
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "fifo") {
            // Opening a FIFO for reading can block until somebody writes to it.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "socket") {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path);
            // Strictly smaller, so that at least one zero byte of the cleared address remains
            // after the name.
            QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        } else {
            QVERIFY(QDir().mkdir(path));
        }
        QVERIFY(FileStreamInputProvider::refusal(path));

        LogInputConfiguration config;
        config.appName = path;
        FileStreamInputProvider source(config);
        source.process().setConnectedDelay(10);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // No child at all, and the window hears of it as of a source that could not start.
        QCOMPARE(source.process().processId(), 0);
        // The report may come after `run()` has returned, so this waits for it, while the process
        // id above is checked at once.
        QTRY_COMPARE(recorder.terminations, std::vector<qint32>{LogProcess::kLaunchFailedStatus});
        QVERIFY(!source.isRunning());
        QCOMPARE(recorder.errors.size(), 1);
        QVERIFY2(recorder.errors.first().contains(path), qPrintable(recorder.errors.first()));
        QCOMPARE(recorder.outputs, QStringList{});
        QCOMPARE(recorder.connected, 0);
        if (socketFd >= 0) {
            ::close(socketFd);
        }
    }

    void unreadableFilesAreNotFollowed_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file without read permission") << "file";
        QTest::newRow("file in a folder that cannot be entered") << "folder";
    }

    void unreadableFilesAreNotFollowed() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("closed");
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + "/app.log";
        append(path, "secret\n");
        if (kind == "file") {
            QVERIFY(QFile::setPermissions(path, {}));
        } else {
            // The file keeps its own mode here, but without permission to enter the folder even
            // its type cannot be looked up.
            QVERIFY(QFile::setPermissions(folder, {}));
        }
        // Comes after the setup and lives until the end of the test. It is destroyed before `dir`,
        // so the temporary folder is removed with the capabilities back in place.
        const WithoutFileOverride ordinaryUser;
        const auto reason = FileStreamInputProvider::refusal(path);
        QVERIFY(reason);
        QVERIFY2(reason->contains(path) && reason->contains("Permission denied"),
                 qPrintable(*reason));

        LogInputConfiguration config;
        config.appName = path;
        FileStreamInputProvider source(config);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QCOMPARE(source.process().processId(), 0);
        QTRY_COMPARE(recorder.terminations, std::vector<qint32>{LogProcess::kLaunchFailedStatus});
        // The user gets to read the same text that `refusal()` returned.
        QCOMPARE(recorder.errors, QStringList{*reason});
        // The owner may change the mode without any capability. Without these permissions an
        // ordinary user could not empty the folder when `dir` goes away.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }

    // `stop()` follows `run()` with no event loop in between, so the refusal is still waiting to
    // be reported and has to be dropped. The wait afterwards handles events, which gives a report
    // left behind the chance to show up.
    void aStoppedRefusalReportsNothing() {
        LogInputConfiguration config;
        config.appName = "/dev/zero";
        FileStreamInputProvider source(config);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        source.stop();
        QTest::qWait(50);
        QCOMPARE(recorder.terminations.size(), std::size_t(0));
        QCOMPARE(recorder.errors.size(), 0);
    }

    // A link to a regular file counts as regular. A missing file, or even a missing folder, is no
    // reason to refuse, unlike a path that may not be looked at.
    void regularAndMissingFilesAreFollowed() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        append(dir.filePath("plain.log"), "x\n");
        QVERIFY(QFile::link(dir.filePath("plain.log"), dir.filePath("link.log")));
        QVERIFY(!FileStreamInputProvider::refusal(dir.filePath("plain.log")));
        QVERIFY(!FileStreamInputProvider::refusal(dir.filePath("link.log")));
        QVERIFY(!FileStreamInputProvider::refusal(dir.filePath("not yet.log")));
        QVERIFY(!FileStreamInputProvider::refusal(dir.filePath("missing/folder/a.log")));
    }

    void aMissingFileIsTailsConcern() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        LogInputConfiguration config;
        config.appName = dir.filePath("not yet.log");
        FileStreamInputProvider source(config);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // The one error is tail's complaint about the missing name. Waiting for it makes sure that
        // tail has looked before the file is created.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.errors.size(), 1, 20000);
        QVERIFY(source.isRunning());
        append(config.appName, "arrived\n");
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, QStringList{"arrived"}, 20000);
        source.stop();
    }
};

QTEST_GUILESS_MAIN(FileStreamInputProviderTest)
#include "filestreaminputprovider_test.moc"
