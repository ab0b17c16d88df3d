#include "storage/appfilesystem.h"
#include "storage/checksum.h"

#include "storage/storagetestsupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

class AppFileSystemTest : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("non-ascii") << QStringLiteral("caf\u00e9")
                                   << Checksum::md5("caf\xc3\xa9") + QStringLiteral(".json");
    }
    void fileNameIsTheMd5HexOfTheUtf8Name() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(AppFileSystem::fileName(name), expected);
    }

    void fileNamesAreFixedLowercaseAndSlashFree() {
        static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}\\.json$"));
        for (const QString &name :
             {QStringLiteral("/var/log/app/one.log"), QStringLiteral("a"), QStringLiteral("b")}) {
            QVERIFY(shape.match(AppFileSystem::fileName(name)).hasMatch());
        }
        QVERIFY(AppFileSystem::fileName(QStringLiteral("a")) !=
                AppFileSystem::fileName(QStringLiteral("b")));
        QCOMPARE(AppFileSystem::fileName(QStringLiteral("a")),
                 AppFileSystem::fileName(QStringLiteral("a")));
    }

    void checksums() {
        QCOMPARE(Checksum::sha512("abc").size(), 128);
        QVERIFY(Checksum::sha512("abc").startsWith(QStringLiteral("ddaf35a193617aba")));
    }

    void urlCreatesTheFoldersOnce_data() {
        QTest::addColumn<int>("flag"); // -1: none, 0: false, 1: true
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("persisted") << 1 << QStringLiteral("/persisted");
        QTest::newRow("incoming") << 0 << QStringLiteral("/incoming");
        QTest::newRow("none") << -1 << QString();
    }
    void urlCreatesTheFoldersOnce() {
        QFETCH(int, flag);
        const std::optional<bool> folder = flag < 0 ? std::nullopt : std::optional<bool>(flag == 1);
        QFETCH(QString, expectedFolder);
        const AppFileSystem fs;
        const auto url = fs.url(QStringLiteral("x.json"), folder);
        QVERIFY(url);
        QCOMPARE(*url, m_home->storage() + expectedFolder + QStringLiteral("/x.json"));
        QVERIFY(QFileInfo(m_home->storage() + expectedFolder).isDir());
        QVERIFY(!QFileInfo::exists(*url));
        QCOMPARE(fs.url(QStringLiteral("x.json"), folder), url);
    }

    void urlFailsWhenTheStorageFolderCannotBeMade() {
        writeFile(m_home->path() + QStringLiteral("/data/quorbel/tile-storage"), "file");
        QString error;
        QVERIFY(!AppFileSystem().url(QStringLiteral("x"), true, &error));
        QVERIFY(!error.isEmpty());
    }

    void removeDeletesAndReportsMissingFiles() {
        const AppFileSystem fs;
        const QString name = AppFileSystem::fileName(QStringLiteral("Mail"));
        QString error;
        QVERIFY(!fs.remove(name, true, &error));
        QVERIFY(!error.isEmpty());
        writeFile(*fs.url(name, true), "{}");
        QVERIFY(fs.remove(name, true));
        QVERIFY(!QFileInfo::exists(*fs.url(name, true)));
    }

private:
    std::unique_ptr<TemporaryDataHome> m_home;
};

QTEST_GUILESS_MAIN(AppFileSystemTest)
#include "appfilesystem_test.moc"
