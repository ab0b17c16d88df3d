/*
 * Feeds updates into a TileModel, ticks an ActivityGraphView and reads back the samples and bars
 * it derives from the model's running update count. Three tests set a tick of one hour, far longer
 * than the run, so samples are taken just where they call tick() themselves. The clock test uses
 * 30 ms and leaves the sampling to the view's timer.
 */
#include "engine/tilemodel.h"
#include "tiles/activitygraphview.h"

#include <QTest>

class ActivityGraphViewTest : public QObject {
    Q_OBJECT

private slots:
    void samplesOncePerTick() {
        TileModel model;
        model.setTileType(TileType::activity);
        TileViewTiming timing;
        timing.tickMs = 3'600'000;
        ActivityGraphView view(&model, nullptr, timing);
        for (int i = 0; i < 3; ++i) {
            model.process(QStringLiteral("line"));
        }
        view.tick();
        QCOMPARE(view.sampler().displayData().last().value, 3);
        QCOMPARE(view.sampler().displayHeights().last().value, 30.0);
        // No update arrived since the last tick, so the new sample is 3 - 3 = 0 and the earlier 3
        // moves from slot 19 to slot 18.
        view.tick();
        QCOMPARE(view.sampler().displayData().at(18).value, 3);
        QCOMPARE(view.sampler().displayData().at(19).value, 0);
    }

    void samplingClockRunsOnItsOwn() {
        TileModel model;
        TileViewTiming timing;
        timing.tickMs = 30;
        ActivityGraphView view(&model, nullptr, timing);
        model.setValue("a");
        model.setValue("b");
        // Waits on lastCount() because it stays at 2, while the sample itself leaves the last slot
        // at the next tick, 30 ms later.
        QTRY_COMPARE_WITH_TIMEOUT(view.sampler().lastCount(), 2, 5000);
        TileViewTiming standard;
        ActivityGraphView defaultView(&model, nullptr, standard);
        QCOMPARE(defaultView.timing().tickMs, 1000);
    }

    void resetZeroesTheSamples() {
        TileModel model;
        TileViewTiming timing;
        timing.tickMs = 3'600'000;
        ActivityGraphView view(&model, nullptr, timing);
        for (int i = 0; i < 5; ++i) {
            model.setValue("v");
        }
        view.tick();
        model.setUpdatesCount(0);
        // Setting the empty value counts as an update after the zeroing, so the tick that follows
        // the reset records 1 - 0 = 1.
        model.setValue(QString());
        model.notifyReset();
        QCOMPARE(view.sampler().displayData().last().value, 0);
        QCOMPARE(view.sampler().lastCount(), 0);
        view.tick();
        QCOMPARE(view.sampler().displayData().last().value, 1);
    }

    void barsAreTwoWideInAnEightyPointRow() {
        TileModel model;
        TileViewTiming timing;
        timing.tickMs = 3'600'000;
        ActivityGraphView view(&model, nullptr, timing);
        view.resize(168, 70);
        model.setValue("v");
        view.tick();
        const QList<QRectF> bars = view.barRects();
        QCOMPARE(bars.size(), 20);
        QCOMPARE(bars.first().width(), 2.0);
        // QRectF::right() is left plus width, so the bars span 19 * 4 + 2 = 78, and a margin of 1
        // at both ends makes 80.
        QCOMPARE(bars.last().right() + 1 - (bars.first().left() - 1), 80.0);
        QCOMPARE(bars.last().height(), 30.0);
        QCOMPARE(bars.first().height(), 0.0);
    }
};

QTEST_MAIN(ActivityGraphViewTest)
#include "activitygraphview_test.moc"
