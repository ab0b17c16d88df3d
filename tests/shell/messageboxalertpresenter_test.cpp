/*
 * Checks that alerts become visible message boxes and that the answer finds its way back. In the
 * first test an AlertQueue passes alerts to the presenter one at a time, and the action of the
 * clicked button runs; in the second the presenter is called directly with an answer callback.
 * Boxes appear and close on later event loop turns, so the tests find them among the top-level
 * widgets and wait with the QTRY macros.
 */
#include "platform/mainqueue.h"
#include "shell/messageboxalertpresenter.h"
#include "storage/alertqueue.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// Returns the first visible box, or null. Visibility matters because a closed box may still be
// listed until it is deleted.
QMessageBox *openBox() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Complements openBox, which would not notice a second box shown at the same time.
int openBoxes() {
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(widget) && widget->isVisible()) {
            ++count;
        }
    }
    return count;
}

} // namespace

class MessageBoxAlertPresenterTest final : public QObject {
    Q_OBJECT

private slots:
    void alertsOneAfterAnother() {
        MessageBoxAlertPresenter presenter;
        AlertQueue queue;
        queue.setPresenter(&presenter);
        QStringList pressed;
        queue.add(Alert("First", "one", {{"OK", [&] {
                                              pressed << "first OK";
                                          }}}));
        queue.add(Alert("Second", "two",
                        {{"Keep",
                          [&] {
                              pressed << "second Keep";
                          }},
                         {"Open", [&] {
                              pressed << "second Open";
                          }}}));
        QVERIFY(!openBox()); // comes up on a later turn
        QTRY_VERIFY(openBox());
        QCOMPARE(openBoxes(), 1);
        QMessageBox *box = openBox();
        QCOMPARE(box->text(), "First");
        QCOMPARE(box->informativeText(), "one");
        QVERIFY(box->isModal());
        box->buttons().constFirst()->click();
        // There may be a moment with no box between the two alerts, so the null check has to come
        // before the text is read.
        QTRY_VERIFY(openBox() && openBox()->text() == "Second");
        QCOMPARE(openBoxes(), 1);
        box = openBox();
        QStringList titles;
        QAbstractButton *open = nullptr;
        // The order of buttons in a QMessageBox depends on the platform style, so "Open" is found
        // by its text and not by position.
        for (QAbstractButton *button : box->buttons()) {
            titles << button->text();
            if (button->text() == "Open") {
                open = button;
            }
        }
        QCOMPARE(titles.size(), 2);
        QVERIFY(open);
        open->click();
        QTRY_VERIFY(!openBox());
        QCOMPARE(pressed, (QStringList{"first OK", "second Open"}));
        QTRY_VERIFY(!queue.isRunning());
        // Detaches the presenter while both objects are still alive.
        queue.setPresenter(nullptr);
    }

    void closedWithoutButtonRunsNothing() {
        MessageBoxAlertPresenter presenter;
        // The starting value 7 is neither -1 nor the index of the one button, so the final
        // comparison passes only if the callback ran.
        int answer = 7;
        presenter.present(Alert("T", "M",
                                {{"OK",
                                  [] {
                                  }}}),
                          [&](int button) { answer = button; });
        QTRY_VERIFY(openBox());
        // Rejecting closes the box without a button press, which the presenter reports as -1.
        openBox()->reject();
        QTRY_COMPARE(answer, -1);
    }
};

QTEST_MAIN(MessageBoxAlertPresenterTest)
#include "messageboxalertpresenter_test.moc"
