/*
 * Checks how a display name becomes a file name and how that file name becomes a path inside the
 * storage folder. fileName() hashes the name, path() joins the result to the chosen folder and
 * creates that folder if needed, and remove() deletes the file found there. Failures come back as
 * an empty or false result plus an error text. Each test gets a temporary data home of its own, so
 * folders made by one never show up in another.
 */
#include "storage/appfilesystem.h"
#include "storage/checksum.h"
#include "storage/storagetestsupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// Lets the enum travel through a QVariant, which addColumn and QFETCH need for the folder column.
Q_DECLARE_METATYPE(AppFileSystem::Folder)

class AppFileSystemTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every row starts without any folders
    // made by the row before.
    void init() { m_home = std::make_unique<TemporaryDataHome>(); }
    void cleanup() { m_home.reset(); }

    void fileNameIsTheMd5HexOfTheUtf8Name_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString()
                               << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e.json");
        QTest::newRow("abc") << QStringLiteral("abc")
                             << QStringLiteral("900150983cd24fb0d6963f7d28e17f72.json");
        QTest::newRow("process") << QStringLiteral("Mail")
                                 << Checksum::md5("Mail") + QStringLiteral(".json");
        // The accented letter is one QChar but two bytes in UTF-8, c3 a9. Hashing it as Latin-1
        // would give another digest and fail this row.
        QTest::newRow("non-ascii") << QStringLiteral("caf\u00e9")
                                   << Checksum::md5("caf\xc3\xa9") + QStringLiteral(".json");
    }
    void fileNameIsTheMd5HexOfTheUtf8Name() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(AppFileSystem::fileName(name), expected);
    }

    void fileNamesAreFixedLowercaseAndSlashFree() {
        // An MD5 digest is 16 bytes, so 32 hex digits. The anchors reject anything before or
        // after, including a slash from the name.
        static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}\\.json$"));
        for (const QString &name :
             {QStringLiteral("/var/log/app/one.log"), QStringLiteral("a"), QStringLiteral("b")}) {
            QVERIFY(shape.match(AppFileSystem::fileName(name)).hasMatch());
        }
        // Different names must not share a file, and the same name must lead back to its file on a
        // later call.
        QVERIFY(AppFileSystem::fileName(QStringLiteral("a")) !=
                AppFileSystem::fileName(QStringLiteral("b")));
        QCOMPARE(AppFileSystem::fileName(QStringLiteral("a")),
                 AppFileSystem::fileName(QStringLiteral("a")));
    }

    void checksums() {
        // SHA-512 gives 64 bytes, written as 128 hex digits.
        QCOMPARE(Checksum::sha512("abc").size(), 128);
        QVERIFY(Checksum::sha512("abc").startsWith(QStringLiteral("ddaf35a193617aba")));
    }

    void urlCreatesTheFoldersOnce_data() {
        QTest::addColumn<AppFileSystem::Folder>("folder");
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("persisted")
            << AppFileSystem::Folder::persisted << QStringLiteral("/persisted");
        QTest::newRow("incoming") << AppFileSystem::Folder::incoming << QStringLiteral("/incoming");
        // The storage folder itself has no subfolder, so the expected path is the storage folder
        // followed directly by /x.json.
        QTest::newRow("none") << AppFileSystem::Folder::storage << QString();
    }
    void urlCreatesTheFoldersOnce() {
        QFETCH(AppFileSystem::Folder, folder);
        QFETCH(QString, expectedFolder);
        const AppFileSystem fs;
        const auto path = fs.path(QStringLiteral("x.json"), folder);
        QVERIFY(path);
        QCOMPARE(*path, m_home->storage() + expectedFolder + QStringLiteral("/x.json"));
        QVERIFY(QFileInfo(m_home->storage() + expectedFolder).isDir());
        // Only the folder is created. The file is left to whoever writes it.
        QVERIFY(!QFileInfo::exists(*path));
        // The second call finds the folder already there and must still succeed with the same
        // path.
        QCOMPARE(fs.path(QStringLiteral("x.json"), folder), path);
    }

    void urlFailsWhenTheStorageFolderCannotBeMade() {
        // An ordinary file takes the place of the storage folder, so no folder of that name can be
        // made.
        writeFile(m_home->path() + QStringLiteral("/data/quorbel/tile-storage"), "file");
        QString error;
        QVERIFY(
            !AppFileSystem().path(QStringLiteral("x"), AppFileSystem::Folder::persisted, &error));
        QVERIFY(!error.isEmpty());
    }

    void removeDeletesAndReportsMissingFiles() {
        const AppFileSystem fs;
        const QString name = AppFileSystem::fileName(QStringLiteral("Mail"));
        QString error;
        // Removing a file that does not exist counts as a failure and fills in the error. It is
        // not treated as already done.
        QVERIFY(!fs.remove(name, AppFileSystem::Folder::persisted, &error));
        QVERIFY(!error.isEmpty());
        // The argument is evaluated first, so path() has created the persisted folder by the time
        // the file is written.
        writeFile(*fs.path(name, AppFileSystem::Folder::persisted), "{}");
        QVERIFY(fs.remove(name, AppFileSystem::Folder::persisted));
        QVERIFY(!QFileInfo::exists(*fs.path(name, AppFileSystem::Folder::persisted)));
    }

private:
    std::unique_ptr<TemporaryDataHome> m_home;
};

QTEST_GUILESS_MAIN(AppFileSystemTest)
#include "appfilesystem_test.moc"
