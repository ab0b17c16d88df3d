/*
 * Drives AlertQueue through a fake presenter, so each test decides when an alert is answered. An
 * alert goes from add() through the queue to present(), which stores the answer callback, and
 * press() calls that callback and lets the queue move on. The queue presents on a later turn of
 * the event loop, so tests wait with QTRY_VERIFY for a pending callback before pressing. The tests
 * pin the limit on waiting alerts, their order, which action a button runs and what happens while
 * there is no presenter.
 */
#include "platform/mainqueue.h"
#include "storage/alertpresenter.h"
#include "storage/alertqueue.h"

#include <QTest>

#include <functional>

namespace {

// Records what it was asked to show and answers when the test says so.
class FakePresenter final : public AlertPresenter {
public:
    // Nothing is answered here. The callback is kept, so the alert counts as open until press() is
    // called.
    void present(const Alert &alert, std::function<void(int)> done) override {
        shown << alert.title();
        pending = std::move(done);
    }
    // Takes the callback out before calling it, so a present() reached from inside the call could
    // store its own callback without losing it. It needs a pending callback: calling an empty
    // std::function throws.
    void press(int button) {
        auto done = std::move(pending);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly. The
        // tests rely on this when they check pending for the next alert.
        pending = nullptr;
        done(button);
    }
    QStringList shown;
    std::function<void(int)> pending;
};

// The action keeps the log pointer, so a log passed in has to outlive the alert. With the default
// null the button does nothing.
Alert numbered(int n, QStringList *log = nullptr) {
    return Alert(QStringLiteral("Alert %1").arg(n), QStringLiteral("Message %1").arg(n),
                 {{QStringLiteral("OK"), [log, n] {
                       if (log) {
                           *log << QStringLiteral("ok %1").arg(n);
                       }
                   }}});
}

} // namespace

class AlertQueueTest : public QObject {
    Q_OBJECT

private slots:
    void holdsAtMostFiveWaitingAndShowsInOrder() {
        FakePresenter presenter;
        AlertQueue queue;
        queue.setPresenter(&presenter);
        // Alert 1 leaves the list at once, 2 to 6 fill the five waiting places, and 7 finds the
        // list full and is dropped.
        for (int i = 1; i <= 7; ++i) {
            queue.add(numbered(i));
        }
        QVERIFY(queue.isRunning());
        QCOMPARE(queue.alerts().size(), 5); // the first left the list to be shown
        QCOMPARE(queue.alerts().last().title(), QStringLiteral("Alert 6"));
        for (int i = 1; i <= 6; ++i) {
            QTRY_VERIFY(presenter.pending);
            presenter.press(0);
        }
        // Gives a seventh alert time to appear. Without the wait the size check could pass merely
        // because it ran too early.
        QTest::qWait(20);
        QCOMPARE(presenter.shown.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(presenter.shown.at(i), QStringLiteral("Alert %1").arg(i + 1));
        }
        QVERIFY(!queue.isRunning());
        QVERIFY(queue.alerts().isEmpty());
    }

    void addingWhileIdleShowsOnALaterTurn() {
        FakePresenter presenter;
        AlertQueue queue;
        queue.setPresenter(&presenter);
        queue.add(numbered(1));
        // No event loop turn has passed since add(), so a presenter called directly from add()
        // would show up here.
        QVERIFY(presenter.shown.isEmpty());
        QTRY_VERIFY(presenter.pending);
        QCOMPARE(presenter.shown, QStringList{QStringLiteral("Alert 1")});
    }

    void pressedButtonRunsItsOwnActionOnce_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("first") << 0 << QStringList{QStringLiteral("a")};
        QTest::newRow("second") << 1 << QStringList{QStringLiteral("b")};
        QTest::newRow("third") << 2 << QStringList{QStringLiteral("c")};
        // Four handlers exist in this test, yet index 3 runs none of them: only the first three
        // buttons have an action that can run.
        QTest::newRow("fourth runs nothing") << 3 << QStringList();
        QTest::newRow("closed without a button") << -1 << QStringList();
    }
    void pressedButtonRunsItsOwnActionOnce() {
        QFETCH(int, button);
        QFETCH(QStringList, ran);
        QStringList log;
        FakePresenter presenter;
        AlertQueue queue;
        queue.setPresenter(&presenter);
        Alert::Handlers handlers;
        for (const QString &name :
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
            // The name is captured by value because the loop variable is gone by the time a button
            // is pressed. The log outlives the queue and is captured by reference.
            handlers.append({name.toUpper(), [&log, name] {
                                 log << name;
                             }});
        }
        const Alert alert(QStringLiteral("T"), QStringLiteral("M"), handlers);
        QCOMPARE(alert.buttonTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                    QStringLiteral("C"), QStringLiteral("D")}));
        queue.add(alert);
        QTRY_VERIFY(presenter.pending);
        // Copied because press() empties pending, and the copy is needed to answer the same alert
        // twice.
        auto done = presenter.pending;
        presenter.press(button);
        done(button); // a second answer is ignored
        QCOMPARE(log, ran);
        QVERIFY(!queue.isRunning());
    }

    void anAlertAddedByAnActionComesAfterThoseWaiting() {
        FakePresenter presenter;
        AlertQueue queue;
        queue.setPresenter(&presenter);
        // The action calls add() while its own alert is still being answered, which is the
        // re-entrant case the queue has to handle.
        queue.add(Alert(QStringLiteral("first"), QString(), {{QStringLiteral("Again"), [&] {
                                                                  queue.add(numbered(9));
                                                              }}}));
        // Queued before the button is pressed, so it is already waiting when the action adds alert
        // 9. The order is therefore first, 2, 9.
        queue.add(numbered(2));
        QTRY_VERIFY(presenter.pending);
        presenter.press(0);
        QVERIFY(presenter.pending == nullptr); // never on top of the current one
        QTRY_VERIFY(presenter.pending);
        presenter.press(0);
        QTRY_VERIFY(presenter.pending);
        presenter.press(0);
        QCOMPARE(presenter.shown, (QStringList{QStringLiteral("first"), QStringLiteral("Alert 2"),
                                               QStringLiteral("Alert 9")}));
    }

    void alertsWaitForAPresenter() {
        AlertQueue queue;
        queue.add(numbered(1));
        queue.add(numbered(2));
        // Runs the queued main-queue work, so the checks below show that the alerts are held back
        // and not just that their turn has yet to come.
        MainQueue::runPending();
        QVERIFY(!queue.isRunning());
        QCOMPARE(queue.alerts().size(), 2);
        // Declared after the queue and so destroyed before it, unlike in the other tests. That is
        // why the queue is detached from it below.
        FakePresenter presenter;
        queue.setPresenter(&presenter);
        QTRY_VERIFY(presenter.pending);
        QCOMPARE(presenter.shown, QStringList{QStringLiteral("Alert 1")});
        // Alert 2 is still waiting. With the presenter taken away first, answering alert 1 cannot
        // lead to another present() on an object about to go out of scope.
        queue.setPresenter(nullptr);
        presenter.press(0);
    }

    void sharedIsOneQueue() { QCOMPARE(&AlertQueue::shared(), &AlertQueue::shared()); }
};

QTEST_GUILESS_MAIN(AlertQueueTest)
#include "alertqueue_test.moc"
