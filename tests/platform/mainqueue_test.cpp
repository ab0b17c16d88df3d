#include "platform/mainqueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

class MainQueueTest : public QObject {
    Q_OBJECT

private slots:
    void runsInPostingOrderOnTheGuiThread() {
        std::vector<int> seen;
        std::atomic<bool> offThread = false;
        std::thread worker([&] {
            for (int i = 0; i < 1000; ++i) {
                MainQueue::post([&, i] {
                    if (QThread::currentThread() != qApp->thread()) {
                        offThread = true;
                    }
                    seen.push_back(i);
                });
            }
        });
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
                QThread::msleep(2);
            });
        }
        QObject receiver;
        QMetaObject::invokeMethod(
            &receiver, [&] { ranBeforeTheEvent = int(order.size()); }, Qt::QueuedConnection);
        MainQueue::post([&order] { order.push_back(kItems); });
        QTRY_COMPARE(int(order.size()), kItems + 1);
        for (int i = 0; i <= kItems; ++i) {
            QCOMPARE(order[std::size_t(i)], i);
        }
        QVERIFY(ranBeforeTheEvent >= 0);
        QVERIFY(ranBeforeTheEvent < kItems);

        // Without slices for tests and shutdown: everything at once.
        order.clear();
        for (int i = 0; i < kItems; ++i) {
            MainQueue::post([&order, i] {
                order.push_back(i);
                QThread::msleep(1);
            });
        }
        MainQueue::runPending();
        QCOMPARE(int(order.size()), kItems);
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
