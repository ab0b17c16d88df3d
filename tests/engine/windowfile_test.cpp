/*
 * Checks how a window's tile grid is read from, encoded for and removed from its file, which is
 * found by process name. The tests build file contents with small JSON helpers, write them to the
 * expected path and compare the status that read() reports. A file counts as read when the whole
 * of it decodes and the name inside matches the one asked for; in the failing cases no rows come
 * back. The tests run in a temporary data home.
 */
#include "engine/windowfile.h"
#include "storage/appfilesystem.h"
#include "storage/storagetestsupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using Status = WindowFile::Status;

Q_DECLARE_METATYPE(Status)

namespace {

// Serves both as the name the file path is built from and as the processName inside the file,
// which must agree for a successful read.
const QString name = QStringLiteral("Proc");

QJsonObject storedTile(const QString &type, const QString &regex) {
    return QJsonObject{{"tileType", type}, {"tileSize", "single"}, {"regex", regex}};
}

QJsonObject storedRow(qint64 index, const QJsonArray &tiles) {
    return QJsonObject{{"index", index}, {"tiles", tiles}};
}

// The outer "tiles" key holds the rows, and each row has a "tiles" key of its own for its tiles.
QByteArray layout(const QString &processName, const QJsonArray &rows) {
    return QJsonDocument(QJsonObject{{"processName", processName}, {"tiles", rows}}).toJson();
}

// The result of path() is dereferenced unchecked, so a path must be available whenever this is
// called.
QString windowFilePath() {
    return *AppFileSystem().path(AppFileSystem::fileName(name), AppFileSystem::Folder::persisted);
}

} // namespace

class WindowFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDataHome> m_home;

private slots:
    // Qt Test calls init and cleanup around every table row too, so a file written for one row is
    // gone before the next; the "no file" case depends on it.
    void init() { m_home = std::make_unique<TemporaryDataHome>(); }
    void cleanup() { m_home.reset(); }

    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("rows");
        const QJsonArray twoRows{storedRow(0, {storedTile("text", "a"), storedTile("chart", "b")}),
                                 storedRow(1, {storedTile("toggle", "c")})};
        // Empty content tells read() below to write no file at all.
        QTest::newRow("no file") << QByteArray() << Status::missing << 0;
        QTest::newRow("two rows") << layout(name, twoRows) << Status::read << 2;
        QTest::newRow("no rows") << layout(name, {}) << Status::read << 0;
        QTest::newRow("another name")
            << layout(QStringLiteral("Other"), twoRows) << Status::otherName << 0;
        // Damage outranks a foreign name: the file is unreadable, not otherName, because "gauge"
        // is no tile kind.
        QTest::newRow("another name, damaged")
            << layout(QStringLiteral("Other"), {storedRow(0, {storedTile("gauge", "a")})})
            << Status::unreadable << 0;
        // Reading is all or nothing: row 0 is good, but the bad tile in row 1 leaves zero rows.
        QTest::newRow("fails after a good row")
            << layout(name, {storedRow(0, {storedTile("text", "a")}),
                             storedRow(1, {storedTile("text", "b"), storedTile("gauge", "c")})})
            << Status::unreadable << 0;
        QTest::newRow("not JSON") << QByteArray("{\"processName\": ") << Status::unreadable << 0;
        // Valid JSON, but the top level has to be an object.
        QTest::newRow("an array") << QByteArray("[]") << Status::unreadable << 0;
        QTest::newRow("no tiles key") << QJsonDocument(QJsonObject{{"processName", name}}).toJson()
                                      << Status::unreadable << 0;
        QTest::newRow("name not text")
            << QJsonDocument(QJsonObject{{"processName", 3}, {"tiles", QJsonArray()}}).toJson()
            << Status::unreadable << 0;
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(Status, status);
        QFETCH(int, rows);
        if (!content.isEmpty()) {
            writeFile(windowFilePath(), content);
        }
        WindowFile::ReadOutcome outcome = WindowFile::read(name);
        QCOMPARE(outcome.status, status);
        QCOMPARE(int(outcome.rows.size()), rows);
        // Hands the rows over as raw pointers and empties the outcome, so the caller has to delete
        // them, as done below.
        const QList<TileRow *> released = outcome.releaseRows();
        QCOMPARE(released.size(), rows);
        QVERIFY(outcome.rows.empty());
        qDeleteAll(released);
    }

    void aFolderInPlaceOfTheFileIsUnreadable() {
        // Creates a directory at the file's own path: something is there, so the status must not
        // be missing.
        QVERIFY(QDir().mkpath(windowFilePath()));
        QCOMPARE(WindowFile::read(name).status, Status::unreadable);
    }

    void encodeReadsBackTheSameGrid() {
        auto first = TileModel::create();
        first->setRegex(QStringLiteral("speed: (\\d+)"));
        auto second = TileModel::create();
        second->setTileType(TileType::toggle);
        TileRow top(0, {first, second});
        // The index 3 leaves a gap after 0 on purpose: rows keep their stored index and are not
        // renumbered by position.
        TileRow bottom(3, {TileModel::create()});
        const QJsonObject encoded = WindowFile::encode(name, {&top, &bottom});
        QCOMPARE(encoded.keys(), (QStringList{"processName", "tiles"}));
        QCOMPARE(encoded.value("processName").toString(), name);
        writeFile(windowFilePath(), QJsonDocument(encoded).toJson());

        WindowFile::ReadOutcome outcome = WindowFile::read(name);
        QCOMPARE(outcome.status, Status::read);
        QCOMPARE(int(outcome.rows.size()), 2);
        // Compares encodings because decoded tiles are new objects with ids of their own.
        QCOMPARE(outcome.rows[0]->encode(), top.encode());
        QCOMPARE(outcome.rows[1]->encode(), bottom.encode());
    }

    void removeDeletesTheFile() {
        // With no file there is nothing to delete, and remove() reports false.
        QVERIFY(!WindowFile::remove(name));
        writeFile(windowFilePath(), layout(name, {}));
        QVERIFY(WindowFile::remove(name));
        QVERIFY(!QFileInfo::exists(windowFilePath()));
    }
};

QTEST_GUILESS_MAIN(WindowFileTest)
#include "windowfile_test.moc"
