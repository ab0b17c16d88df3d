#include "engine/tilerow.h"
#include "shell/tilegrid.h"

#include <QLabel>
#include <QTest>

#include <memory>

class TileGridTest final : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(grid.rowUnits(), (QList<int>{3, 1}));
        QCOMPARE(grid.gridSize(), QSize(598, 304));
        QCOMPARE(grid.size(), QSize(600, 334));
        QCOMPARE(made, 3);

        // A wide tile added to the widest row widens the grid by two units; the views of the
        // tiles that stayed are kept.
        auto added = TileModel::create();
        added->setTileSize(TileSize::wide);
        first.insert(added);
        QTRY_COMPARE(made, 4);
        QCOMPARE(grid.gridSize(), QSize(998, 304));
        QCOMPARE(grid.width(), 1000);

        single->setTileSize(TileSize::wide);
        QTRY_COMPARE(grid.width(), 1200);
        QCOMPARE(grid.gridSize(), QSize(1198, 304));
        QCOMPARE(made, 4);

        grid.setRows({});
        QCOMPARE(grid.gridSize(), QSize(0, 0));
    }
};

QTEST_MAIN(TileGridTest)
#include "tilegrid_test.moc"
