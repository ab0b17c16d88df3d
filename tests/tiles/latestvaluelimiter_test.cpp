#include "engine/tilemodel.h"
#include "tiles/latestvaluelimiter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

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

    void busyLimitersBegunApartDeliverInStep() {
        // Two views kept busy, their streams begun at different moments: after the second
        // interval their deliveries come in one timer event, so their window repaints once.
        // Run by an event loop, not by polling: a poll that sleeps lets timers gather by
        // chance.
        QObject owner;
        LatestValueLimiter first(40, &owner);
        LatestValueLimiter second(40, &owner);
        QList<int> log;
        QEventLoop loop;
        // Each delivery posts a marker, run after every delivery of its timer event.
        const auto delivered = [&](int which) {
            log << which;
            QTimer::singleShot(0, &owner, [&] { log << 0; });
        };
        first.setDelivery([&] { delivered(1); });
        second.setDelivery([&] { delivered(2); });
        const auto inStep = [&log] {
            for (qsizetype i = 4; i < log.size(); ++i) {
                if (log.at(i) + log.at(i - 1) == 3 && log.at(i) != log.at(i - 1)) {
                    return true;
                }
            }
            return false;
        };
        QTimer feeder;
        QObject::connect(&feeder, &QTimer::timeout, &owner, [&] {
            first.request();
            second.request();
            if (inStep()) {
                loop.quit();
            }
        });
        first.request();
        QTimer::singleShot(15, &owner, [&] {
            second.request();
            feeder.start(1);
        });
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY2(
            inStep(),
            qPrintable(
                QStringLiteral("deliveries and markers: %1").arg(QString::number(log.size()))));
    }

    void followedCaptionIsDeliveredWhetherAnnouncedWhileHoldingOrNot() {
        QObject owner;
        TileModel tile;
        LatestValueLimiter limiter(40, &owner);
        QStringList seen;
        limiter.setDelivery([&] { seen << tile.headline(); });
        limiter.followHeadline(&tile);
        const auto listened = [&limiter] {
            return limiter.isListening();
        };
        tile.setValue(QStringLiteral("a"));
        QCOMPARE(seen, QStringList{tile.headline()});
        // Held: the tile's announcements go nowhere, and are still not lost.
        QVERIFY(limiter.isHolding());
        QVERIFY(!listened());
        tile.setValue(QStringLiteral("b"));
        tile.setValue(QStringLiteral("c"));
        QCOMPARE(seen.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 5000);
        QCOMPARE(seen.last(), tile.headline());
        QVERIFY(tile.headline().startsWith(u"3 "));
        // An interval without announcements ends the stream: the next one is seen at once.
        QTRY_VERIFY_WITH_TIMEOUT(!limiter.isHolding(), 5000);
        QVERIFY(listened());
        QCOMPARE(seen.size(), 2);
        tile.setHeadline(QStringLiteral("set"));
        QCOMPARE(seen, (QStringList{seen.first(), seen.at(1), QStringLiteral("set")}));
        // A cancel listens again at once; a tile that goes is no longer asked.
        limiter.cancel();
        QVERIFY(listened());
        limiter.followHeadline(nullptr);
        QVERIFY(!listened());
        tile.setHeadline(QStringLiteral("unseen"));
        QCOMPARE(seen.size(), 3);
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
