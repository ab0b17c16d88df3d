/*
 * Checks a scheduler that keeps at most one pending step for each owner, told apart by address.
 * The local integers serve only as such addresses and their values are never read. Steps run from
 * the event loop, so each test schedules first and then waits.
 */
#include "uikit/stepclock.h"

#include <QTest>
#include <QTimer>

class StepClockTest : public QObject {
    Q_OBJECT

private slots:
    void stepsDueTogetherRunInOneTimerEvent() {
        QStringList log;
        int a = 0;
        int b = 0;
        StepClock::schedule(&a, 5, [&] {
            log << "a";
            // Anything posted from a step runs after the whole timer event.
            QTimer::singleShot(0, [&] { log << "after"; });
        });
        // Due slightly later than the first step, yet it must share its timer event: in an event
        // of its own, "after" could be logged before "b".
        StepClock::schedule(&b, 6, [&] { log << "b"; });
        QTRY_COMPARE_WITH_TIMEOUT(log, (QStringList{"a", "b", "after"}), 5000);
        QVERIFY(!StepClock::isScheduled(&a));
        QVERIFY(!StepClock::isScheduled(&b));
    }

    void aStepNeverRunsEarly() {
        int owner = 0;
        const qint64 due = StepClock::now() + 20'000'000;
        // -1 marks a step that has not run yet.
        qint64 ranAt = -1;
        StepClock::scheduleAt(&owner, due, 0, [&] { ranAt = StepClock::now(); });
        QTRY_VERIFY_WITH_TIMEOUT(ranAt >= 0, 5000);
        QVERIFY(ranAt >= due);
    }

    void aNewScheduleReplacesTheOldAndCancelDropsIt() {
        QStringList log;
        int owner = 0;
        int other = 0;
        StepClock::schedule(&owner, 1, [&] { log << "old"; });
        StepClock::schedule(&owner, 2, [&] { log << "new"; });
        StepClock::schedule(&other, 1, [&] { log << "cancelled"; });
        StepClock::cancel(&other);
        QVERIFY(!StepClock::isScheduled(&other));
        QTRY_COMPARE_WITH_TIMEOUT(log, QStringList{"new"}, 5000);
        // The wait gives a replaced or cancelled step time to show itself; without it a late one
        // would go unseen.
        QTest::qWait(20);
        QCOMPARE(log, QStringList{"new"});
    }

    void aStepCancelledByAnEarlierStepOfTheSameEventDoesNotRun() {
        QStringList log;
        int first = 0;
        int second = 0;
        StepClock::schedule(&first, 5, [&] {
            log << "first";
            StepClock::cancel(&second);
        });
        // Both steps are due alike, so the second may already be picked to run when the first
        // cancels it. It must still be dropped.
        StepClock::schedule(&second, 5, [&] { log << "second"; });
        QTRY_COMPARE_WITH_TIMEOUT(log, QStringList{"first"}, 5000);
        QTest::qWait(20);
        QCOMPARE(log, QStringList{"first"});
    }
};

QTEST_GUILESS_MAIN(StepClockTest)
#include "stepclock_test.moc"
