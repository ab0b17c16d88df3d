/*
 * Exercises a row of tiles: where an inserted tile lands, what a write signals, how the row is
 * identified, and how it survives encoding to JSON and decoding back. The expected lists compare
 * tile pointers, so they check that the very same objects are in place. A write through insert,
 * setTiles or modifyTiles flips a flag that starts as false, so its value tells whether the number
 * of writes was odd or even. Decoding gives either a row or an error that carries the path to the
 * offending key.
 */
#include "engine/capturegroups.h"
#include "engine/tilerow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Text that is not valid JSON gives an empty object here, so a typo in a literal would show up as
// a missing key.
QJsonObject parse(const QByteArray &json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TileRowTest : public QObject {
    Q_OBJECT

private slots:
    void insert() {
        const auto a = TileModel::create();
        const auto b = TileModel::create();
        const auto c = TileModel::create();
        TileRow row(0, {a, b, c});
        QCOMPARE(row.tiles(), QList<TileModelPtr>({a, b, c}));

        const auto d = TileModel::create();
        row.insert(d, b.get());
        QCOMPARE(row.tiles(), QList<TileModelPtr>({a, b, d, c}));

        const auto stranger = TileModel::create();
        const auto e = TileModel::create();
        // The reference tile is not in the row, so the new tile goes to the end, just as it does
        // with no reference at all.
        row.insert(e, stranger.get());
        QCOMPARE(row.tiles(), QList<TileModelPtr>({a, b, d, c, e}));

        const auto f = TileModel::create();
        row.insert(f);
        QCOMPARE(row.tiles(), QList<TileModelPtr>({a, b, d, c, e, f}));
    }

    void insertAfterTheFirstTileWithTheId() {
        // A row holding the same tile twice: the new tile goes after the first of them.
        const auto a = TileModel::create();
        const auto b = TileModel::create();
        TileRow row(1, {a, b, a});
        const auto n = TileModel::create();
        row.insert(n, a.get());
        QCOMPARE(row.tiles(), QList<TileModelPtr>({a, n, b, a}));
    }

    void everyWriteFlipsTheContainerSignal() {
        const auto a = TileModel::create();
        TileRow row(0);
        QVERIFY(!row.containerShouldChange());
        QSignalSpy tiles(&row, &TileRow::tilesChanged);
        QSignalSpy container(&row, &TileRow::containerShouldChangeChanged);
        // The two spies count their own signals but cannot show which came first, so both signals
        // also write into one shared list.
        QStringList order;
        connect(&row, &TileRow::tilesChanged, this, [&] { order << "tiles"; });
        connect(&row, &TileRow::containerShouldChangeChanged, this, [&] { order << "container"; });

        row.insert(a);
        row.insert(TileModel::create());
        QCOMPARE(row.containerShouldChange(), false); // two inserts bring it back
        row.setTiles(row.tiles());                    // the same list again still flips
        QCOMPARE(row.containerShouldChange(), true);
        // Both removals happen inside one call and count as one write, which makes four writes in
        // all with the two inserts and setTiles.
        row.modifyTiles([](QList<TileModelPtr> &list) {
            list.removeFirst();
            list.removeFirst();
        });
        QCOMPARE(row.tiles().size(), 0);
        QCOMPARE(tiles.count(), 4);
        QCOMPARE(container.count(), 4);
        // The first two entries belong to the first insert: the tiles are announced before the
        // flag.
        QCOMPARE(order.mid(0, 2), QStringList({"tiles", "container"}));
    }

    void identity() {
        TileRow row(3);
        QCOMPARE(row.id(), 3);
        row.setIndex(5);
        QCOMPARE(row.id(), 5);

        QCOMPARE(TileRow::tilesId({}), QString());
        const auto a = TileModel::create();
        const auto b = TileModel::create();
        const QString id = TileRow::tilesId({a, b});
        QCOMPARE(id, u':' + a->id().toString(QUuid::WithoutBraces).toUpper() + u':' +
                         b->id().toString(QUuid::WithoutBraces).toUpper());
        // A UUID without braces has 36 characters, and the colon in front makes 37 for each tile,
        // so two tiles give 74.
        QCOMPARE(id.size(), 2 * 37);
        QCOMPARE(id, id.toUpper());
    }

    void roundTrip() {
        const auto a = TileModel::create();
        a->setRegex(QStringLiteral(R"(temp: (\d+))"));
        a->setBackgroundColor(TileColor::green);
        const auto b = TileModel::create();
        b->setTileType(TileType::activity);
        b->setAutoCapture(CaptureGroups::activity());
        TileRow row(2, {a, b});

        const QJsonObject json = row.encode();
        // QJsonObject returns its keys sorted, so this checks which keys exist, not the order they
        // were written in.
        QCOMPARE(json.keys(), QStringList({"index", "tiles"}));
        QCOMPARE(json.value(QStringLiteral("index")).toInteger(), 2);
        QCOMPARE(json.value(QStringLiteral("tiles")).toArray().size(), 2);

        // Goes through real JSON text, so the values must survive being written and parsed, not
        // just being copied between objects.
        const auto decoded =
            TileRow::decode(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
        // error() is asked only after a failed decode, because the message argument may be
        // evaluated on success too.
        QVERIFY2(decoded.ok(), qPrintable(decoded ? QString() : decoded.error().message()));
        const TileRow &copy = *decoded.value();
        QCOMPARE(copy.index(), 2);
        QVERIFY(!copy.containerShouldChange());
        QCOMPARE(copy.tiles().size(), 2);
        QCOMPARE(copy.encode(), json);
        // Ids are not stored: the encodings above match although the decoded tile has an id of its
        // own.
        QVERIFY(copy.tiles().at(0)->id() != a->id());
    }

    void emptyRowDecodes() {
        // An empty tile list is valid, unlike a missing one, and the unknown key is ignored.
        const auto decoded = TileRow::decode(parse(R"({"index": 2, "tiles": [], "other": 1})"));
        QVERIFY(decoded.ok());
        QCOMPARE(decoded.value()->index(), 2);
        QVERIFY(decoded.value()->tiles().isEmpty());
        QVERIFY(!decoded.value()->containerShouldChange());
    }

    void decodeFailures_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("path");

        QTest::newRow("index missing") << QByteArray(R"({"tiles": []})") << QStringList{"index"};
        QTest::newRow("index a string")
            << QByteArray(R"({"index": "0", "tiles": []})") << QStringList{"index"};
        // A fraction is refused rather than cut down to 0.
        QTest::newRow("index fractional")
            << QByteArray(R"({"index": 0.5, "tiles": []})") << QStringList{"index"};
        QTest::newRow("tiles missing") << QByteArray(R"({"index": 0})") << QStringList{"tiles"};
        QTest::newRow("tiles an object")
            << QByteArray(R"({"index": 0, "tiles": {}})") << QStringList{"tiles"};
        // The first tile is valid, so the path must name the second by its zero-based position and
        // then the key that failed.
        QTest::newRow("second tile broken") << QByteArray(R"({"index": 0, "tiles": [
                   {"tileType": "text", "tileSize": "single", "regex": ""},
                   {"tileType": "text", "tileSize": "huge", "regex": ""}]})")
                                            << QStringList{"tiles", "Index 1", "tileSize"};
    }

    void decodeFailures() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, path);
        const auto decoded = TileRow::decode(parse(json));
        // QVERIFY leaves the function when it fails, so error() below is not reached after a
        // successful decode.
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.error().codingPath, path);
    }
};

QTEST_GUILESS_MAIN(TileRowTest)
#include "tilerow_test.moc"
