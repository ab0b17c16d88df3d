/*
 * Checks which row of a tile grid receives a tile, both when the row is picked automatically and
 * when the tile goes right of or below another. Grids are written as short text, with | between
 * rows and a comma between tiles, so A,B|C is a row of two above a row of one. Qt Test runs a slot
 * ending in _data first, then its partner once per table row. The column and row limits are
 * arguments of the calls under test, not part of the grid.
 */
#include "engine/tileplacement.h"
#include "helpers/grid.h"

#include <QTest>

#include <memory>

using Kind = TilePlacement::Place::Kind;

// Lets the enum be a column type, since the test table carries its values through Qt's metatype
// system.
Q_DECLARE_METATYPE(Kind)

namespace {

// The placement functions only read the rows, so the test keeps them.
struct OwnedGrid : Grid {
    using Grid::Grid;
    // The rows are raw pointers freed here, which is why copying is deleted below: two copies
    // would free the same rows twice.
    ~OwnedGrid() { qDeleteAll(rows); }
    OwnedGrid(const OwnedGrid &) = delete;
    OwnedGrid &operator=(const OwnedGrid &) = delete;
};

} // namespace

class TilePlacementTest : public QObject {
    Q_OBJECT

private slots:
    void automaticRow_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("expected"); // -1: no room anywhere
        QTest::newRow("ties go to the topmost row") << "A|B" << 3 << 3 << 0;
        QTest::newRow("the row with the fewest tiles") << "A,B|C" << 3 << 3 << 1;
        // A result equal to the number of rows means a row still to be added: one full row under a
        // limit of two gives 1.
        QTest::newRow("full rows, one more may come") << "A,B,C" << 3 << 2 << 1;
        QTest::newRow("full rows at the row limit") << "A,B,C|D,E,F" << 3 << 2 << -1;
        QTest::newRow("every row full, below the limit") << "A,B|C,D" << 2 << 3 << 2;
        QTest::newRow("an empty first row") << "" << 3 << 3 << -1;
    }
    void automaticRow() {
        QFETCH(QString, grid);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, expected);
        const OwnedGrid layout(grid);
        const auto row = TilePlacement::automaticRow(layout.rows, columns, rows);
        // An empty optional becomes -1, and the cast gives both sides of QCOMPARE the same type.
        QCOMPARE(row.value_or(-1), qsizetype(expected));
    }

    void isFull_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("full");
        QTest::newRow("empty grid") << "" << false;
        QTest::newRow("every row full, at the limit") << "A,B|C,D" << true;
        QTest::newRow("a row with room") << "A,B|C" << false;
        QTest::newRow("a row may be added") << "A,B" << false;
    }
    void isFull() {
        QFETCH(QString, grid);
        QFETCH(bool, full);
        const OwnedGrid layout(grid);
        QCOMPARE(TilePlacement::isFull(layout.rows, 2, 2), full);
    }

    void manualPlace_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("row");
        QTest::newRow("right into a row") << "A,B"
                                          << "right A" << Kind::rightOfReference << 0;
        QTest::newRow("right of a full row, no row below") << "A,B,C"
                                                           << "right B" << Kind::newRow << 1;
        QTest::newRow("right of a full row, room below") << "A,B,C|D"
                                                         << "right B" << Kind::endOfRow << 1;
        QTest::newRow("below into the row below") << "A|B"
                                                  << "below A" << Kind::endOfRow << 1;
        // The row below is named even when it has no room: row 1 already holds three of three
        // tiles.
        QTest::newRow("below, both full, not last") << "A,B,C|D,E,F"
                                                    << "below A" << Kind::endOfRow << 1;
        // D is in row 1, so the next row would be 2, which a limit of two rows rules out; the
        // refused index is still reported.
        QTest::newRow("below, last row at the limit") << "A,B,C|D,E,F"
                                                      << "below D" << Kind::tooManyRows << 2;
        QTest::newRow("below the only row") << "A,B,C"
                                            << "below A" << Kind::newRow << 1;
        QTest::newRow("right of a tile in no row") << "A"
                                                   << "right X" << Kind::nowhere << -1;
        QTest::newRow("below a tile in no row") << "A"
                                                << "below X" << Kind::nowhere << -1;
    }
    void manualPlace() {
        QFETCH(QString, grid);
        QFETCH(QString, action);
        QFETCH(Kind, kind);
        QFETCH(int, row);
        const OwnedGrid layout(grid);
        const auto stranger = TileModel::create();
        const QStringList parts = action.split(QLatin1Char(' '));
        // value() returns a temporary smart pointer, but the map's own entry keeps the tile alive
        // while the raw pointer is in use.
        const TileModel *reference =
            parts[1] == QLatin1String("X") ? stranger.get() : layout.byName.value(parts[1]).get();
        const TilePosition position = parts[0] == QLatin1String("right")
                                          ? TilePosition::right(reference)
                                          : TilePosition::below(reference);
        const auto place = TilePlacement::manualPlace(layout.rows, position, 3, 2);
        QCOMPARE(place.kind, kind);
        QCOMPARE(place.row, qsizetype(row));
    }

    void rowOfFindsTheTileById() {
        const OwnedGrid layout(QStringLiteral("A,B|C"));
        QCOMPARE(TilePlacement::rowOf(layout.rows, layout.byName[QStringLiteral("C")]->id()), 1);
        QCOMPARE(TilePlacement::rowOf(layout.rows, TileModel::create()->id()), -1);
        QVERIFY(TilePlacement::rowHasRoom(layout.rows, 1, 2));
        QVERIFY(!TilePlacement::rowHasRoom(layout.rows, 0, 2));
        // Row 2 lies past the end of this two-row grid, and the answer is false.
        QVERIFY(!TilePlacement::rowHasRoom(layout.rows, 2, 2));
    }
};

QTEST_GUILESS_MAIN(TilePlacementTest)
#include "tileplacement_test.moc"
