/*
 * Checks a limiter that delivers the first value at once and then, at the end of each interval, no
 * more than the latest one that came in meanwhile. Delivery of held values needs the event loop. A
 * test that pushes without returning to the loop therefore sees just the first value, and the QTRY
 * macros then let the rest through.
 */
#include "tiles/latestvaluelimiter.h"

#include <QElapsedTimer>
#include <QTest>

class LatestValueLimiterTest : public QObject {
    Q_OBJECT

private slots:
    void firstValueAtOnceThenTheLatest() {
        QObject owner;
        QList<int> received;
        LatestValue<int> stream(50, &owner, [&](const int &v) { received << v; });
        stream.push(1);
        QCOMPARE(received, QList<int>{1});
        // These 99 pushes run without the event loop, so the interval cannot end between them.
        // Each replaces the one held before it, and only 100 is left to deliver.
        for (int i = 2; i <= 100; ++i) {
            stream.push(i);
        }
        QCOMPARE(received, QList<int>{1});
        QTRY_COMPARE_WITH_TIMEOUT(received, (QList<int>{1, 100}), 5000);
    }

    void deliveryAtTheEndOfAnIntervalOpensTheNext() {
        QObject owner;
        LatestValueLimiter limiter(30, &owner);
        QStringList log;
        limiter.submit([&] { log << "first"; });
        limiter.submit([&] {
            log << "held";
            // Submitted from inside the delivery: must wait for the next interval.
            limiter.submit([&] { log << "next"; });
            log << (limiter.hasPending() ? "pending" : "ran");
        });
        QTRY_COMPARE_WITH_TIMEOUT(log, (QStringList{"first", "held", "pending", "next"}), 5000);
    }

    void quietIntervalLetsTheNextValueThroughAtOnce() {
        QObject owner;
        QList<int> received;
        LatestValue<int> stream(20, &owner, [&](const int &v) { received << v; });
        stream.push(1);
        // An interval without values: the limiter is idle again.
        QTRY_VERIFY_WITH_TIMEOUT(!stream.limiter()->isHolding(), 5000);
        stream.push(2);
        QCOMPARE(received, (QList<int>{1, 2}));
    }

    void burstIsDeliveredAtMostOncePerInterval() {
        QObject owner;
        QList<int> received;
        LatestValueLimiter limiter(200, &owner);
        QElapsedTimer clock;
        clock.start();
        int i = 0;
        while (clock.elapsed() < 100) {
            // The held callback runs after this loop has moved on, so it needs its own copy of the
            // number; a reference to i would report the final count whichever submission was
            // delivered.
            const int v = ++i;
            limiter.submit([&received, v] { received << v; });
        }
        QVERIFY(received.size() <= 1);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 5000);
        QCOMPARE(received.last(), i);
    }

    void cancelDropsTheWaitingValue() {
        QObject owner;
        QList<int> received;
        LatestValue<int> stream(20, &owner, [&](const int &v) { received << v; });
        stream.push(1);
        stream.push(2);
        stream.limiter()->cancel();
        // Four intervals of 20 ms pass here, enough for the value 2 to arrive if cancel had left
        // it waiting.
        QTest::qWait(80);
        QCOMPARE(received, QList<int>{1});
    }

    void defaultIntervalIsTwoTenthsOfASecond() {
        LatestValueLimiter limiter;
        QCOMPARE(limiter.intervalMs(), 200);
    }
};

QTEST_GUILESS_MAIN(LatestValueLimiterTest)
#include "latestvaluelimiter_test.moc"
