/*
 * Pins down the promises of MainQueue: items may be posted from any thread, run on the GUI thread
 * and keep their posting order. The event loop normally drains the queue, in slices when the
 * backlog is long, while runPending() drains it at once in the caller. Items can also be delayed,
 * or tied to a context object whose end cancels them. QTRY_COMPARE does the waiting, since it
 * keeps the event loop turning.
 */
#include "platform/mainqueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class MainQueueTest : public QObject {
    Q_OBJECT

private slots:
    void runsInPostingOrderOnTheGuiThread() {
        std::vector<int> seen;
        // Atomic because a wrongly scheduled item would set it from another thread.
        std::atomic<bool> offThread = false;
        std::thread worker([&] {
            for (int i = 0; i < 1000; ++i) {
                // The index is captured by value, as the loop has moved on by the time the item
                // runs.
                MainQueue::post([&, i] {
                    if (QThread::currentThread() != qApp->thread()) {
                        offThread = true;
                    }
                    seen.push_back(i);
                });
            }
        });
        // The event loop doesn't turn during join(), so all 1000 items are queued before this
        // thread gets to run them from the loop.
        worker.join();
        QTRY_COMPARE(seen.size(), std::size_t(1000));
        QVERIFY(!offThread);
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(seen[std::size_t(i)], i);
        }
    }

    void itemsPostedByAnItemRunAfterTheCurrentBatch() {
        std::vector<QString> seen;
        MainQueue::post([&] {
            seen.push_back(QStringLiteral("a"));
            // Posted while the batch with "a" and "b" is under way, so "c" has to come after "b"
            // although "a" posted it.
            MainQueue::post([&] { seen.push_back(QStringLiteral("c")); });
        });
        MainQueue::post([&] { seen.push_back(QStringLiteral("b")); });
        QTRY_COMPARE(seen.size(), std::size_t(3));
        QCOMPARE(seen, (std::vector<QString>{"a", "b", "c"}));
    }

    void afterWaitsAtLeastTheInterval() {
        bool ran = false;
        QElapsedTimer timer;
        timer.start();
        qint64 elapsed = 0;
        MainQueue::after(30, [&] {
            ran = true;
            // The time is read inside the item, because the polling of QTRY_VERIFY would add to
            // it. The check allows 29 for 30 to leave room for rounding to whole milliseconds.
            elapsed = timer.elapsed();
        });
        QTRY_VERIFY(ran);
        QVERIFY(elapsed >= 29);
    }

    // A long backlog gives way to the event loop between slices, keeps its order, and still
    // runs before anything posted after it.
    void aLongBacklogGivesWayToTheEventLoop() {
        static constexpr int kItems = 40;
        std::vector<int> order;
        int ranBeforeTheEvent = -1;
        for (int i = 0; i < kItems; ++i) {
            MainQueue::post([&order, i] {
                order.push_back(i);
                // Forty items of 2 ms make a backlog of at least 80 ms, too long to be run in one
                // go.
                QThread::msleep(2);
            });
        }
        QObject receiver;
        // This event enters the event loop behind the whole backlog and notes how many items had
        // run when its turn came.
        QMetaObject::invokeMethod(
            &receiver, [&] { ranBeforeTheEvent = int(order.size()); }, Qt::QueuedConnection);
        MainQueue::post([&order] { order.push_back(kItems); });
        QTRY_COMPARE(int(order.size()), kItems + 1);
        for (int i = 0; i <= kItems; ++i) {
            QCOMPARE(order[std::size_t(i)], i);
        }
        QVERIFY(ranBeforeTheEvent >= 0);
        // Fewer than 40 means that the event got in between two slices. The value -1 would mean
        // that it never ran.
        QVERIFY(ranBeforeTheEvent < kItems);

        // Without slices for tests and shutdown: everything at once.
        order.clear();
        for (int i = 0; i < kItems; ++i) {
            MainQueue::post([&order, i] {
                order.push_back(i);
                QThread::msleep(1);
            });
        }
        // No event loop turns between the posts and the check, so runPending() alone must run all
        // 40 items before it returns.
        MainQueue::runPending();
        QCOMPARE(int(order.size()), kItems);
    }

    void anItemOfAGoneContextIsDropped_data() {
        QTest::addColumn<bool>("delayed");
        QTest::newRow("post") << false;
        QTest::newRow("after") << true;
    }
    void anItemOfAGoneContextIsDropped() {
        QFETCH(bool, delayed);
        std::vector<QString> seen;
        auto kept = std::make_unique<QObject>();
        auto gone = std::make_unique<QObject>();
        const auto post = [delayed](QObject *context, MainQueue::Item item) {
            if (delayed) {
                MainQueue::after(context, 10, std::move(item));
            } else {
                MainQueue::post(context, std::move(item));
            }
        };
        post(kept.get(), [&] { seen.push_back(QStringLiteral("kept")); });
        post(gone.get(), [&] { seen.push_back(QStringLiteral("gone")); });
        MainQueue::post([&] { seen.push_back(QStringLiteral("plain")); });
        // Destroyed while its item is still waiting, before the event loop has had a chance to run
        // anything.
        gone.reset();
        QTRY_COMPARE(seen.size(), std::size_t(2));
        // Two items have arrived by now. The extra 30 ms are longer than the 10 ms delay, so an
        // item that should have been dropped would still show up.
        QTest::qWait(30);
        // Delayed, "kept" comes 10 ms later and so after "plain"; posted directly, it keeps its
        // place in front.
        QCOMPARE(seen, delayed ? (std::vector<QString>{"plain", "kept"})
                               : (std::vector<QString>{"kept", "plain"}));
    }

    void runPendingDrainsSynchronously() {
        int count = 0;
        MainQueue::post([&] { ++count; });
        MainQueue::post([&] { ++count; });
        MainQueue::runPending();
        QCOMPARE(count, 2);
    }
};

QTEST_GUILESS_MAIN(MainQueueTest)
#include "mainqueue_test.moc"
