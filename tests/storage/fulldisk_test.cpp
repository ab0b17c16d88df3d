// Atomic writes on a real filesystem that is full or read-only: a tiny tmpfs that the test
// mounts in a mount namespace of its own (so nothing outlives the test). Needs root; without it
// the test says so and is skipped.
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/windowfilewriter.h"
#include "platform/mainqueue.h"
#include "storage/alertqueue.h"
#include "storage/appfilesystem.h"
#include "storage/diskstored.h"
#include "storage/preferencesmodel.h"
#include "storagetestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The two targets fail in different ways. A settings write answers at once through the result of
// setValue, while a layout write finishes later and reports through the alert queue.
enum class Target { settings, layout };
enum class Fault { full, readOnly };

const QString kProcess = QStringLiteral("FullDisk");

// Big enough that a short write would be noticed, small enough to sit in QSaveFile's buffer,
// where a failed flush used to go unseen.
QStringList newSettingsValue() {
    // The entries entry-0 to entry-199 hold 10 × 7 + 90 × 8 + 100 × 9 = 1690 characters, before
    // any quotes or separators.
    QStringList value;
    for (int i = 0; i < 200; ++i) {
        value << QStringLiteral("entry-%1").arg(i);
    }
    return value;
}

// Writes until the filesystem has no room left, not even for one more byte.
bool fillUp(const QString &folder) {
    const QByteArray path = (folder + QStringLiteral("/filler")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const QByteArray chunk(4096, 'x');
    // A successful write repeats with the same size, and ENOSPC halves it. From 4096 the sizes go
    // down to 2048, 1024 and so on to 1; when even one byte is refused, 1 / 2 gives 0 and the loop
    // ends. Stopping at the first refusal could leave almost 4096 bytes free.
    for (qsizetype size = chunk.size(); size > 0;) {
        const ssize_t n = ::write(fd, chunk.constData(), std::size_t(size));
        if (n < 0) {
            // Only a full disk counts as progress here. Another error means the filler could not
            // do its job, so the caller has to know.
            if (errno != ENOSPC) {
                ::close(fd);
                return false;
            }
            size /= 2;
        }
    }
    ::close(fd);
    return true;
}

} // namespace

// QTest stores the columns as QVariant, so both enums need a metatype. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Fault)

class FullDiskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_mount;

    // Call this only after the good version of the file is on disk and its writer has finished,
    // because the kernel refuses a read-only remount while a file is open for writing. The fault
    // lasts until cleanup() detaches the mount.
    void applyFault(Fault fault) {
        if (fault == Fault::full) {
            QVERIFY(fillUp(m_mount));
        } else {
            QVERIFY2(::mount(nullptr, m_mount.toLocal8Bit().constData(), nullptr,
                             MS_REMOUNT | MS_RDONLY, nullptr) == 0,
                     std::strerror(errno));
        }
    }

private slots:
    // A QSKIP in here skips the whole test class. The unshare call moves only the calling thread,
    // and threads started later inherit its namespace, so it has to come before any thread that
    // will touch the mount. Making "/" private, recursively, keeps the mounts from spreading back
    // to the namespace the process came from.
    void initTestCase() {
        if (::geteuid() != 0) {
            QSKIP("mounting a small filesystem needs root; this run is not root");
        }
        // A namespace of our own: the mounts vanish with the test, even when it crashes.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            QSKIP(qPrintable(QStringLiteral("no mount namespace here: ") +
                             QString::fromLocal8Bit(std::strerror(errno))));
        }
        QVERIFY(m_home.isValid());
        m_mount = m_home.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(m_mount));
        // Only the data folder lies on the small filesystem. Configuration and temporary files go
        // to the folder around it, so that the fault hits nothing but the files under test.
        qputenv("XDG_DATA_HOME", m_mount.toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("TMPDIR", m_home.path().toUtf8());
    }

    // Runs before each data row, so every row starts on an empty, writable filesystem of 256 KiB,
    // whatever the row before did to its own.
    void init() {
        QVERIFY2(::mount("tmpfs", m_mount.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") == 0,
                 std::strerror(errno));
    }

    // Writes still running have to end before their filesystem goes away, and what is waiting on
    // the main queue runs after them. MNT_DETACH takes the mount out of the tree even if something
    // still has it open.
    void cleanup() {
        WindowFileWriter::waitForDone();
        MainQueue::runPending();
        ::umount2(m_mount.toLocal8Bit().constData(), MNT_DETACH);
    }

    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("settings file, disk full") << Target::settings << Fault::full;
        QTest::newRow("settings file, read-only") << Target::settings << Fault::readOnly;
        QTest::newRow("layout file, disk full") << Target::layout << Fault::full;
        QTest::newRow("layout file, read-only") << Target::layout << Fault::readOnly;
    }

    void failedWriteKeepsTheOldFile() {
        QFETCH(Target, target);
        QFETCH(Fault, fault);

        if (target == Target::settings) {
            DiskStored<QList<QString>> holder(QStringLiteral("fulldisk"), {});
            // This write has to succeed, as it provides the old content that must outlive the
            // failed one.
            QVERIFY(holder.setValue({QStringLiteral("old")}));
            const QString path = holder.url();
            const QByteArray old = readFile(path);
            QVERIFY(!old.isEmpty());
            const QStringList folderBefore = QDir(QFileInfo(path).path()).entryList(QDir::Files);

            applyFault(fault);
            // Starts as true, so the check below passes only if setValue really returned false.
            bool written = true;
            const QByteArray printed =
                captureStdout([&] { written = holder.setValue(newSettingsValue()); });
            QVERIFY(!written);
            // A failed write prints exactly one line, and that line names the file.
            QCOMPARE(printed.count('\n'), 1);
            QVERIFY2(printed.contains(path.toUtf8()), printed.constData());
            QCOMPARE(readFile(path), old);
            // The value in memory must stay with what is on disk; otherwise the program would show
            // settings that are gone after a restart.
            QCOMPARE(holder.value(), QList<QString>{QStringLiteral("old")});
            if (fault == Fault::full) {
                // No half-written temporary file is left taking the little room there is.
                QStringList expected = folderBefore;
                QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), expected);
            }
            return;
        }

        // The queue and the preferences are declared before the model that gets pointers to them,
        // so they are destroyed after it.
        AlertQueue alerts;
        PreferencesModel preferences(CaptureGroups::builtIn(), &alerts);
        GeneralPreferences general = preferences.general();
        general.showDefaultTile = false;
        preferences.setGeneral(general);
        // Intervals of 10 ms keep the model's delays far below the time the QTRY macros wait.
        AppModel model(AppModel::Intervals{std::chrono::milliseconds(10),
                                           std::chrono::milliseconds(10),
                                           std::chrono::milliseconds(10)});
        model.setShouldUpdate(false);
        model.setProcessName(kProcess);
        model.setPreferences(&preferences);
        model.setAlertQueue(&alerts);
        model.setShouldUpdate(true);
        const auto tile = [](const QString &pattern) {
            auto made = TileModel::create();
            made->setRegex(pattern);
            return made;
        };
        const QString path = *AppFileSystem().path(AppFileSystem::fileName(kProcess),
                                                   AppFileSystem::Folder::persisted);
        model.setTiles({new TileRow(0, {tile(QStringLiteral("old"))})});
        QTRY_VERIFY(QFileInfo::exists(path));
        // The file can be seen before its writer is done, so wait before taking its bytes as the
        // reference and before applying the fault.
        WindowFileWriter::waitForDone();
        const QByteArray old = readFile(path);
        QVERIFY(old.contains("old"));

        applyFault(fault);
        QList<TileModelPtr> many;
        for (int i = 0; i < 8; ++i) {
            many << tile(QStringLiteral("new pattern %1").arg(i));
        }
        model.setTiles({new TileRow(0, many)});
        // The alert arrives through the event loop, which QTRY_COMPARE keeps running. By then the
        // failed write is over and the file can be compared.
        QTRY_COMPARE(alerts.alerts().size(), 1);
        QCOMPARE(alerts.alerts().first().title(), QStringLiteral("Error writing file"));
        QCOMPARE(readFile(path), old);
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "fulldisk_test.moc"
