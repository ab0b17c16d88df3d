/*
 * Drives an interval timer tile through its model and checks what the view then reports. Text
 * values carrying a begin or end time go into the model, the view passes them on to its state, and
 * the tests read back the caption, the clock texts and the totals. Time is an argument of tick(),
 * so most tests step through minutes without waiting. The tests for clock text and end correction
 * use the state class alone, without a view.
 */
#include "engine/tilemodel.h"
#include "storage/localizable.h"
#include "tiles/intervaltimerview.h"
#include "uikit/effects.h"

#include <QTest>

#include <cmath>

namespace {

constexpr double t0 = 700'000'000;

// Fixed notation with one decimal keeps every digit: t0 + 0.5 becomes "begin-700000000.5". The
// default format of QString::number would give "7e+08" for t0 and lose the seconds.
QString begin(double t) {
    return QStringLiteral("begin-") + QString::number(t, 'f', 1);
}

QString end(double t) {
    return QStringLiteral("end-") + QString::number(t, 'f', 1);
}

QString repetitions(int n) {
    return QString::number(n) + QLatin1Char(' ') + Localizable::string("repetitions");
}

struct Fixture {
    // Declared before the view, which holds a pointer to it: members are destroyed in reverse
    // order, so the view goes first.
    TileModel model;
    IntervalTimerView view;

    Fixture()
        : view(&model, nullptr, manual()) {
        model.setTileType(TileType::intervalTimer);
    }

    static TileViewTiming manual() {
        TileViewTiming timing;
        // One hour, so the view's own timer does not fire during a test and only explicit tick()
        // calls move the clock.
        timing.tickMs = 3'600'000;
        return timing;
    }
};

} // namespace

class IntervalTimerViewTest : public QObject {
    Q_OBJECT

private slots:
    void oneIntervalCountsUpPerTick() {
        Fixture f;
        f.model.setValue(begin(t0));
        QCOMPARE(f.view.state().intervalText(), QStringLiteral("00:00"));
        QVERIFY(f.view.isClockRunning());
        QCOMPARE(f.model.headline(), repetitions(1));
        for (int s = 1; s <= 65; ++s) {
            f.view.tick(t0 + s);
        }
        QCOMPARE(f.view.state().intervalText(), QStringLiteral("01:05"));
        f.model.setValue(end(t0 + 65));
        QVERIFY(!f.view.isClockRunning());
        QCOMPARE(f.view.state().totalCompletedDuration(), 65.0);
        QVERIFY(!f.view.showsSum());
    }

    void secondIntervalShowsTheSum() {
        Fixture f;
        f.model.setValue(begin(t0));
        f.view.tick(t0 + 65);
        f.model.setValue(end(t0 + 65));
        // The 35 seconds between the two intervals must not count: the sum still reads 01:05 here
        // and goes to 01:06 one second later.
        const double t1 = t0 + 100;
        f.model.setValue(begin(t1));
        QCOMPARE(f.model.headline(), repetitions(2));
        QVERIFY(f.view.showsSum());
        QCOMPARE(f.view.state().totalText(), QStringLiteral("01:05"));
        f.view.tick(t1 + 1);
        QCOMPARE(f.view.state().totalText(), QStringLiteral("01:06"));
        for (int s = 2; s <= 10; ++s) {
            f.view.tick(t1 + s);
        }
        f.model.setValue(end(t1 + 10));
        QCOMPARE(f.view.state().totalText(), QStringLiteral("01:15"));
    }

    // Both ends lie less than a second from the ticked 1.4. Only 2.0 falls in another whole second
    // and replaces it; 1.0 shares the whole second 1, so 1.4 stays.
    void endCorrectsOnlyAWholeSecondDifference_data() {
        QTest::addColumn<double>("endOffset");
        QTest::addColumn<double>("total");
        QTest::newRow("end at 2 after 1.4") << 2.0 << 2.0;
        QTest::newRow("end at 1 after 1.4") << 1.0 << 1.4;
    }

    void endCorrectsOnlyAWholeSecondDifference() {
        QFETCH(double, endOffset);
        QFETCH(double, total);
        IntervalTimerState state;
        state.receive(begin(t0));
        state.tick(t0 + 1.4);
        state.receive(end(t0 + endOffset));
        // Near t0 neighbouring doubles are about 1.2e-7 apart, so t0 + 1.4 minus t0 is not exactly
        // 1.4.
        QVERIFY(std::abs(state.totalCompletedDuration() - total) < 1e-6);
    }

    void endBeforeTheFirstTickAddsNothing() {
        Fixture f;
        f.model.setValue(begin(t0));
        f.model.setValue(end(t0 + 0.5));
        QCOMPARE(f.view.state().intervalText(), QStringLiteral("00:00"));
        QCOMPARE(f.view.state().totalCompletedDuration(), 0.0);
    }

    void unreadableTimesAreIgnored_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("begin with letters") << "begin-abc";
        QTest::newRow("end with nothing") << "end-";
        QTest::newRow("other type") << "event-700000000";
        QTest::newRow("plain text") << "hello";
        QTest::newRow("infinite begin") << "begin-inf";
        QTest::newRow("infinite end") << "end-infinity";
        QTest::newRow("nan") << "begin-nan";
        // Converts to a finite double, so a check for infinity and nan alone would let it through.
        QTest::newRow("beyond 64 bits") << "begin-1e300";
    }

    void unreadableTimesAreIgnored() {
        QFETCH(QString, value);
        Fixture f;
        // An interval already running at 3 seconds exposes a wrongly accepted value: a begin would
        // raise the repetitions to 2, an end would stop the clock.
        f.model.setValue(begin(t0));
        f.view.tick(t0 + 3);
        f.model.setValue(value);
        QVERIFY(f.view.state().isRunning());
        QCOMPARE(f.view.state().repetitions(), 1);
        QCOMPARE(f.view.state().duration(), 3.0);
    }

    void secondBeginRestarts() {
        Fixture f;
        f.model.setValue(begin(t0));
        f.view.tick(t0 + 5);
        // The unfinished 5 seconds are dropped, not added to the total, yet the new begin counts
        // as a second repetition.
        f.model.setValue(begin(t0 + 10));
        QCOMPARE(f.view.state().repetitions(), 2);
        QCOMPARE(f.view.state().duration(), 0.0);
        QCOMPARE(f.view.state().totalCompletedDuration(), 0.0);
    }

    void resetClearsEverything() {
        Fixture f;
        f.model.setValue(begin(t0));
        f.view.tick(t0 + 5);
        f.model.setValue(QString());
        f.model.notifyReset();
        QCOMPARE(f.model.headline(), repetitions(0));
        QVERIFY(f.view.showsPlaceholder());
        QVERIFY(!f.view.isClockRunning());
        f.model.setValue(begin(t0 + 20));
        QCOMPARE(f.model.headline(), repetitions(1));
        QCOMPARE(f.view.state().totalCompletedDuration(), 0.0);
        QVERIFY(!f.view.showsPlaceholder());
    }

    void currentValueIsHandledAtOnce() {
        TileModel model;
        model.setAutoCaptureString(QStringLiteral("signpostEvent:Load:begin-1"));
        model.setValue(begin(t0));
        // The value was set before the view existed, so the view has to read it while being
        // constructed.
        IntervalTimerView view(&model, nullptr, Fixture::manual());
        QVERIFY(view.state().isRunning());
        QCOMPARE(model.headline(), repetitions(1));
    }

    void clockText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "00:00";
        // Fractions are cut off, not rounded up to 01:00.
        QTest::newRow("fraction") << 59.9 << "00:59";
        QTest::newRow("minute") << 65.0 << "01:05";
        QTest::newRow("no hours") << 3725.0 << "62:05";
    }

    void clockText() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(IntervalTimerState::clockText(seconds), text);
    }

    void clockTicksOnItsOwn() {
        TileModel model;
        double now = t0;
        TileViewTiming timing;
        timing.tickMs = 20;
        // Each reading advances the time by one second, so the duration depends on the number of
        // readings, not on the speed of the machine.
        timing.now = [&now] {
            return now += 1;
        };
        IntervalTimerView view(&model, nullptr, timing);
        model.setValue(begin(t0));
        QTRY_VERIFY_WITH_TIMEOUT(view.state().duration() >= 2, 5000);
    }

    void durationChangesHop() {
        Fixture f;
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.model.setValue(begin(t0));
        // Taken after the begin, so only the hop of the following tick is measured.
        const int before = f.view.jump()->playCount();
        f.view.tick(t0 + 1);
        QCOMPARE(f.view.jump()->playCount(), before + 1);
    }

    // The view is never shown here, so ticks update the text but play no hop.
    void viewOffScreenCountsWithoutHopping() {
        Fixture f;
        f.model.setValue(begin(t0));
        f.view.tick(t0 + 1);
        f.view.tick(t0 + 2);
        QCOMPARE(f.view.state().intervalText(), QStringLiteral("00:02"));
        QCOMPARE(f.view.jump()->playCount(), 0);
    }
};

QTEST_MAIN(IntervalTimerViewTest)
#include "intervaltimerview_test.moc"
