/*
 * Checks that a tile keeps its drawn view for as long as it lives, first on a bare grid and then
 * in a whole window host. The grid test passes in a factory that counts the views it makes, so
 * reuse shows as a count that stays put while sizes change. The host test builds rows from a short
 * layout text, feeds a chart, removes one tile and compares view pointers from before and after.
 * The layout may follow a model change with a delay, so the tests wait with the QTRY macros before
 * they compare the rest.
 */
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/tilerow.h"
#include "shell/tilegrid.h"
#include "storage/preferencesmodel.h"
#include "tiles/chartmodel.h"
#include "tiles/graphview.h"
#include "tiles/tilegridhost.h"
#include "tiles/tileview.h"
#include "uikit/symbolbutton.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <memory>

class TileGridTest final : public QObject {
    Q_OBJECT

private slots:
    // Must come before anything asks for a path: test mode sends QStandardPaths to test locations,
    // away from the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void followsRowsAndKeepsViews() {
        int made = 0;
        TileGrid grid([&](const TileModelPtr &, int, QWidget *parent) -> QWidget * {
            ++made;
            return new QLabel(parent);
        });
        auto wide = TileModel::create();
        wide->setTileSize(TileSize::wide);
        auto single = TileModel::create();
        auto below = TileModel::create();
        TileRow first(0, {wide, single});
        TileRow second(1, {below});
        grid.setRows({&first, &second});
        // A unit is 200 wide and the grid ends 2 short of the widget: the first row has 2 + 1 = 3
        // units, so 3 * 200 - 2 = 598 inside 600. The widest row sets the width; the second row's
        // single unit does not matter.
        QCOMPARE(grid.rowUnits(), (QList<int>{3, 1}));
        QCOMPARE(grid.gridSize(), QSize(598, 304));
        QCOMPARE(grid.size(), QSize(600, 334));
        QCOMPARE(made, 3);

        // A wide tile added to the widest row widens the grid by two units; the views of the
        // tiles that stayed are kept.
        auto added = TileModel::create();
        added->setTileSize(TileSize::wide);
        first.insert(added);
        // Once the new view has been made, the sizes can be compared without waiting: 5 units give
        // 5 * 200 - 2 = 998.
        QTRY_COMPARE(made, 4);
        QCOMPARE(grid.gridSize(), QSize(998, 304));
        QCOMPARE(grid.width(), 1000);

        // A size change must reuse the view: the tile grows from one unit to two and the row to 6
        // units, 1200 in all, while the count of views made stays at 4.
        single->setTileSize(TileSize::wide);
        QTRY_COMPARE(grid.width(), 1200);
        QCOMPARE(grid.gridSize(), QSize(1198, 304));
        QCOMPARE(made, 4);

        grid.setRows({});
        QCOMPARE(grid.gridSize(), QSize(0, 0));
    }

    // A tile keeps its view while it lives, also when a row above it goes and it moves up:
    // the view holds what the tile has drawn.
    void aTileKeepsItsViewWhenItMovesUp_data() {
        // Bars part the rows and commas the tiles in a row: "A|B|C,D" makes three rows, the last
        // with C and D.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("removed");
        QTest::newRow("middle row") << "A|B|C"
                                    << "B";
        QTest::newRow("first of several rows") << "A|B|C"
                                               << "A";
        QTest::newRow("a row above a wide row") << "A|B|C,D"
                                                << "B";
        // No row goes here: A stays alone in the first row and C keeps its place below.
        QTest::newRow("a tile beside, same row") << "A,B|C"
                                                 << "B";
    }
    void aTileKeepsItsViewWhenItMovesUp() {
        QFETCH(QString, layout);
        QFETCH(QString, removed);
        PreferencesModel preferences(CaptureGroups::builtIn(), nullptr);
        AppModel app;
        app.setPreferences(&preferences);
        QHash<QString, TileModelPtr> byName;
        QList<TileRow *> rows;
        for (const QString &rowText : layout.split(QLatin1Char('|'))) {
            QList<TileModelPtr> tiles;
            for (const QString &name : rowText.split(QLatin1Char(','))) {
                auto tile = TileModel::create();
                tile->setRegex(name + QStringLiteral(" (\\d+)"));
                // C is a chart, the kind whose drawn history the model does not keep.
                tile->setTileType(name == u"C" ? TileType::chart : TileType::text);
                byName.insert(name, tile);
                tiles.append(tile);
            }
            // The size is read before the append, so the rows are numbered 0, 1, 2 from the top.
            rows.append(new TileRow(rows.size(), tiles));
        }
        app.setTiles(rows);
        TileGridHost host(&app, &preferences);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        const TileModelPtr chart = byName.value(QStringLiteral("C"));
        for (const char *value : {"10", "20", "30"}) {
            chart->setValue(QString::fromLatin1(value));
        }
        QHash<QString, TileView *> before;
        for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
            before.insert(it.key(), host.viewFor(it.value().get()));
            QVERIFY(before.value(it.key()));
        }

        // byName still holds the removed tile, so its pointer can be used for the lookup after the
        // app has let go of it.
        app.removeTile(byName.value(removed).get());
        QTRY_VERIFY(!host.viewFor(byName.value(removed).get()));
        for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
            if (it.key() != removed) {
                QCOMPARE(host.viewFor(it.value().get()), before.value(it.key()));
            }
        }
        auto *graph = qobject_cast<GraphView *>(host.viewFor(chart.get())->contentView());
        QVERIFY(graph);
        QList<double> values;
        for (const ChartPoint &point : graph->chartModel()->displayData()) {
            // Points without a finite value are passed over; what is left must be the three values
            // set before the removal, in their order.
            if (std::isfinite(point.value)) {
                values.append(point.value);
            }
        }
        QCOMPARE(values, (QList<double>{10, 20, 30}));
        QCOMPARE(graph->chartModel()->displayMin(), QStringLiteral("10"));
        // A kept view that has become the window's first tile shows the window's close button.
        for (TileView *view : host.tileViews()) {
            // Checks both ways at once: the first tile must show a symbol other than xmark, and a
            // tile that is not first must show xmark.
            QCOMPARE(view->closeButton()->symbol() != u"xmark", view->isFirstTile());
        }
    }
};

// A full GUI main, since the tests build widgets and wait for a window to be exposed.
QTEST_MAIN(TileGridTest)
#include "tilegrid_test.moc"
