#include "storage/diskstored.h"
#include "storage/diskstoredchannel.h"
#include "storagetestsupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

// A process of its own: the private fallback folder is made once per process, so this is the
// only place where its first making can be made to fail.
class SettingsFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A regular file where the data folder's parent and the temporary folder should be:
        // neither the storage folder nor the fallback can be made.
        writeFile(m_dir.path() + QStringLiteral("/blocker"), "a file, not a folder");
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8() + "/blocker/data");
        qputenv("TMPDIR", m_dir.path().toUtf8() + "/blocker");
    }

    void withoutAnyFolderReadsGiveTheDefaultAndWritesFail() {
        const QString key = QStringLiteral("review-no-folder-%1").arg(getpid());
        const QString rootFile = QStringLiteral("/defaults-") + key + QStringLiteral(".json");
        DiskStored<bool> holder(key, true);
        QVERIFY2(holder.url().isEmpty(), qPrintable(holder.url()));
        QCOMPARE(holder.value(), true);

        QSignalSpy announced(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        bool written = true;
        const QByteArray printed = captureStdout([&] { written = holder.setValue(false); });
        const bool plantedAtRoot = QFileInfo::exists(rootFile);
        QFile::remove(rootFile);
        QVERIFY(!plantedAtRoot);
        QVERIFY(!written);
        QCOMPARE(printed.count('\n'), 1);
        QCOMPARE(announced.size(), 0);
        QCOMPARE(holder.value(), true);
    }

    void privateFolderWithAMissingTemporaryFolderIsNotMadeInTheRoot() {
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_dir.path().toUtf8() + "/missing/tmp");
        const QString made = SettingsFiles::makePrivateFolder();
        qputenv("TMPDIR", saved);
        QVERIFY(!made.isEmpty());
        const QFileInfo folder(made);
        const bool inRoot = folder.absolutePath() == QStringLiteral("/");
        QDir(made).removeRecursively();
        QVERIFY2(!inRoot, qPrintable(made));
        QCOMPARE(folder.absolutePath(), QStringLiteral("/tmp"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(SettingsFolderTest)
#include "settingsfolder_test.moc"
