/*
 * Checks that Throttle holds back scheduled blocks and runs the latest one after its interval. A
 * new call replaces the waiting block, flush runs it at once and cancel drops it. Blocks run from
 * the event loop of the throttle's thread, so the tests wait with qWait or the QTRY macros, which
 * keep that loop turning.
 */
#include "engine/throttle.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

using namespace std::chrono_literals;

class ThrottleTest : public QObject {
    Q_OBJECT

private slots:
    // A burst runs only its last block, once, an interval after the last call. The spacing is
    // measured, so a stalled machine can only make the test stricter, never flaky.
    void burstRunsOnlyTheLastBlockOnce() {
        Throttle throttle(200ms);
        std::vector<int> ran;
        QElapsedTimer sinceLast;
        qint64 lastGap = 0;
        qint64 ranAfter = -1;
        qint64 largestGap = 0;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                QTest::qWait(20);
                lastGap = sinceLast.elapsed();
                largestGap = std::max(largestGap, lastGap);
            }
            // Restarted before schedule(), so the measured time covers the whole interval.
            sinceLast.start();
            // The block runs after the loop has moved on, so i is copied while the results are
            // reached by reference.
            throttle.schedule([&, i] {
                ran.push_back(i);
                ranAfter = sinceLast.elapsed();
            });
        }
        QVERIFY(throttle.isPending());
        QTRY_VERIFY_WITH_TIMEOUT(!ran.empty() && ran.back() == 2, 5000);
        QTest::qWait(50);
        // If a pause grew to 200 ms, an earlier block may rightly have run, and only the last one
        // is certain.
        if (largestGap < 200) {
            QCOMPARE(ran, std::vector<int>{2});
        }
        QVERIFY(ranAfter >= 199);
        QVERIFY(!throttle.isPending());
    }

    void callsFurtherApartThanTheIntervalRunBoth() {
        Throttle throttle(20ms);
        std::vector<int> ran;
        throttle.schedule([&] { ran.push_back(1); });
        QTRY_COMPARE(ran.size(), std::size_t(1));
        throttle.schedule([&] { ran.push_back(2); });
        QTRY_COMPARE(ran.size(), std::size_t(2));
        QTest::qWait(60);
        QCOMPARE(ran, (std::vector<int>{1, 2}));
    }

    void flushRunsThePendingBlockAtOnce() {
        // Ten seconds is far beyond the test's length, so a run can only come from flush().
        Throttle throttle(10s);
        int runs = 0;
        throttle.flush();
        QCOMPARE(runs, 0);
        throttle.schedule([&] { ++runs; });
        throttle.flush();
        QCOMPARE(runs, 1);
        QVERIFY(!throttle.isPending());
        throttle.flush();
        QCOMPARE(runs, 1);
    }

    void cancelDropsThePendingBlock() {
        Throttle throttle(10ms);
        int runs = 0;
        throttle.schedule([&] { ++runs; });
        throttle.cancel();
        QTest::qWait(50);
        QCOMPARE(runs, 0);
    }

    void aBlockMayScheduleTheNextRound() {
        Throttle throttle(5ms);
        int runs = 0;
        // The block schedules itself on runs 1 and 2 and stops at 3. A call made while a block
        // runs must not be lost.
        std::function<void()> block = [&] {
            if (++runs < 3) {
                throttle.schedule(block);
            }
        };
        throttle.schedule(block);
        QTRY_COMPARE(runs, 3);
    }

    void callsFromAnotherThreadRunOnTheThrottlesThread() {
        Throttle throttle(5ms);
        QThread *ranOn = nullptr;
        std::thread worker([&] { throttle.schedule([&] { ranOn = QThread::currentThread(); }); });
        worker.join();
        // schedule() has returned by now; waiting turns this thread's loop, where the block has to
        // arrive.
        QTRY_VERIFY(ranOn != nullptr);
        QCOMPARE(ranOn, QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(ThrottleTest)
#include "throttle_test.moc"
