// A process of its own: the run says once that it could not write its data folder, and the
// fallback folder is made once per process.
#include "engine/capturegroups.h"
#include "storage/alertqueue.h"
#include "storage/diskstored.h"
#include "storage/preferencesmodel.h"
#include "storagetestsupport.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

class DataFolderFallbackTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(m_data));
        qputenv("XDG_DATA_HOME", m_data.toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("tmp")).toUtf8());
        if (::geteuid() == 0) {
            // Root writes into any folder whatever its mode: a read-only filesystem it is, in a
            // mount namespace of this test's own.
            QVERIFY2(::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount("tmpfs", m_data.toLocal8Bit().constData(), "tmpfs", MS_RDONLY,
                                 "size=64k") == 0,
                     std::strerror(errno));
        } else {
            QVERIFY(QFile::setPermissions(m_data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
    }

    void cleanupTestCase() {
        if (::geteuid() == 0) {
            ::umount2(m_data.toLocal8Bit().constData(), MNT_DETACH);
        }
        QFile::setPermissions(m_data, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }

    void readOnlyDataFolderIsToldOnce() {
        AlertQueue alerts;
        const QByteArray printed = captureStdout([&] {
            PreferencesModel first(CaptureGroups::builtIn(), &alerts);
            PreferencesModel second(CaptureGroups::builtIn(), &alerts);
        });
        const QString storage = m_data + QStringLiteral("/quorbel/tile-storage");
        QCOMPARE(printed.count('\n'), 1);
        QVERIFY2(printed.contains(storage.toUtf8()), printed.constData());
        QCOMPARE(alerts.alerts().size(), 1);
        QVERIFY2(alerts.alerts().first().message().contains(storage),
                 qPrintable(alerts.alerts().first().message()));

        // The fallback is kept: settings still work for this run, in a private folder.
        DiskStored<bool> flag(QStringLiteral("isFirstRun"), true);
        QVERIFY(flag.setValue(false));
        QVERIFY2(flag.url().startsWith(m_dir.filePath(QStringLiteral("tmp"))),
                 qPrintable(flag.url()));
        QVERIFY(alerts.alerts().first().message().contains(QFileInfo(flag.url()).path()));
    }

private:
    QTemporaryDir m_dir;
    QString m_data;
};

QTEST_GUILESS_MAIN(DataFolderFallbackTest)
#include "datafolderfallback_test.moc"
