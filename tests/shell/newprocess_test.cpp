/*
 * Checks the window that asks for a process name, from typing and suggestions to creating, picking
 * and cancelling. Picker supplies a fixed process list and records what the window asks to open,
 * so no real process is involved. Typing filters the list into suggestion rows; Return closes the
 * window first and opens on a later turn, while a click on a row opens at once. Tests that type
 * into a Picker first wait for its window to become active.
 */
#include "platform/mainqueue.h"
#include "shell/newprocess.h"
#include "shell/recentitemview.h"
#include "storage/localizable.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Deliberately unsorted and in mixed case, with six names starting with "s" in either case, so
// that sorting, case handling and the limit of four suggestions can all be seen.
const QStringList fakeProcesses{u"sshd"_qs,  u"Slack"_qs,  u"systemd"_qs, u"sed"_qs,
                                u"snapd"_qs, u"Safari"_qs, u"bash"_qs,    u"myapp"_qs};

// Holds the window under test together with the record of its open requests. The record lives here
// and not in the window, so it can still be read after the window has deleted itself.
struct Picker {
    QStringList opened;
    QPointer<NewProcess> view;

    Picker() {
        view = new NewProcess(
            [this](const QString &name, bool activate) {
                // The activate flag is written into the recorded text, so one string comparison
                // covers both arguments.
                opened << name + (activate ? u" activate"_qs : u" behind"_qs);
            },
            [] { return fakeProcesses; });
        // Closing deletes the window, which turns the QPointer null. Tests use that to detect that
        // it closed.
        view->setAttribute(Qt::WA_DeleteOnClose);
    }
    // If the window has already deleted itself, the pointer is null and the delete does nothing.
    ~Picker() { delete view.data(); }
    // The window's callback captures this, so a copy would leave it writing into the original
    // object.
    Picker(const Picker &) = delete;
    Picker &operator=(const Picker &) = delete;

    bool showActive() {
        view->show();
        view->activateWindow();
        return QTest::qWaitForWindowActive(view);
    }

    // Reads the names from the row widgets themselves, so typing() can compare what is displayed
    // with what matches() reports.
    QStringList rows() const {
        QStringList names;
        for (auto *row : view->suggestionList()->findChildren<RecentItemView *>()) {
            names << row->name();
        }
        return names;
    }
};

} // namespace

class NewProcessTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmpty();
    void typing_data();
    void typing();
    void clearingBringsInstructionsBack();
    void createWithEmptyNameDoesNothing();
    void createClosesThenOpensOnNextTurn();
    void pickOpensAtOnce();
    void cancelOnlyCloses();
    void noProcessesNoSuggestions();
};

void NewProcessTest::startsEmpty() {
    Picker picker;
    // The process list is empty until the window is shown. Once read, it is sorted by character
    // code, which puts "Safari" and "Slack" ahead of "bash".
    QVERIFY(picker.view->runningApps().isEmpty());
    QVERIFY(picker.showActive());
    QCOMPARE(picker.view->size(), QSize(400, 210));
    QCOMPARE(picker.view->runningApps(),
             (QStringList{u"Safari"_qs, u"Slack"_qs, u"bash"_qs, u"myapp"_qs, u"sed"_qs,
                          u"snapd"_qs, u"sshd"_qs, u"systemd"_qs}));
    QVERIFY(picker.view->processName().isEmpty());
    QVERIFY(picker.view->instructionsVisible());
    QVERIFY(picker.view->matches().isEmpty());
    QVERIFY(picker.view->instructions()->isVisible());
    QVERIFY(!picker.view->suggestionList()->isVisible());
    QCOMPARE(picker.view->nameField()->placeholderText(), Localizable::string(u"Name"_qs));
    // While the name is empty the create button lets mouse events pass through it, so clicks do
    // not reach it.
    QVERIFY(picker.view->createButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void NewProcessTest::typing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("matches");
    QTest::addColumn<bool>("instructionsShown");
    QTest::newRow("no running match") << u"zz"_qs << QStringList{} << true;
    QTest::newRow("one") << u"MY"_qs << QStringList{u"myapp"_qs} << false;
    // The first four in case-sensitive order, shown case-insensitively.
    QTest::newRow("more than four")
        << u"s"_qs << QStringList{u"Safari"_qs, u"sed"_qs, u"Slack"_qs, u"snapd"_qs} << false;
}

void NewProcessTest::typing() {
    QFETCH(QString, typed);
    QFETCH(QStringList, matches);
    QFETCH(bool, instructionsShown);
    Picker picker;
    QVERIFY(picker.showActive());
    QTest::keyClicks(picker.view->nameField(), typed);
    // instructionsVisible() turns false as soon as there is text, while the instructions widget
    // stays on screen until there are suggestions to replace it. The "zz" row shows the two
    // differing.
    QVERIFY(!picker.view->instructionsVisible());
    QCOMPARE(picker.view->matches(), matches);
    QCOMPARE(picker.rows(), matches);
    QCOMPARE(picker.view->instructions()->isVisible(), instructionsShown);
    QCOMPARE(picker.view->suggestionList()->isVisible(), !instructionsShown);
    QVERIFY(!picker.view->createButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (auto *row : picker.view->suggestionList()->findChildren<RecentItemView *>()) {
        QVERIFY(!row->isRunning());
        QVERIFY(!row->showIcon());
    }
}

void NewProcessTest::clearingBringsInstructionsBack() {
    Picker picker;
    QVERIFY(picker.showActive());
    QTest::keyClicks(picker.view->nameField(), u"sy"_qs);
    QCOMPARE(picker.view->matches(), QStringList{u"systemd"_qs});
    picker.view->nameField()->clear();
    QVERIFY(picker.view->instructionsVisible());
    QVERIFY(picker.view->matches().isEmpty());
    QVERIFY(picker.view->instructions()->isVisible());
    QVERIFY(!picker.view->suggestionList()->isVisible());
}

void NewProcessTest::createWithEmptyNameDoesNothing() {
    Picker picker;
    QVERIFY(picker.showActive());
    QTest::keyClick(picker.view->nameField(), Qt::Key_Return);
    // Called directly as well as through Return, since both ways must ignore an empty name.
    picker.view->create();
    MainQueue::runPending();
    QVERIFY(picker.opened.isEmpty());
    QVERIFY(picker.view->isVisible());
}

void NewProcessTest::createClosesThenOpensOnNextTurn() {
    Picker picker;
    QVERIFY(picker.showActive());
    // Any text goes through unchanged, spaces included.
    QTest::keyClicks(picker.view->nameField(), u" not running "_qs);
    QTest::keyClick(picker.view->nameField(), Qt::Key_Return);
    // Nothing may be opened during the key press itself; the request has to wait until the window
    // is gone.
    QVERIFY(picker.opened.isEmpty());
    QTRY_VERIFY(picker.view.isNull()); // closed (and deleted) first
    MainQueue::runPending();
    // The two spaces before "activate" are the typed trailing space and the one added by the
    // recorder.
    QCOMPARE(picker.opened, QStringList{u" not running  activate"_qs});
}

void NewProcessTest::pickOpensAtOnce() {
    Picker picker;
    QVERIFY(picker.showActive());
    QTest::keyClicks(picker.view->nameField(), u"ba"_qs);
    // Rows carry the process name as their object name, which lets the test find one directly.
    auto *row = picker.view->suggestionList()->findChild<RecentItemView *>(u"bash"_qs);
    QVERIFY(row != nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    // Compared without running the main queue, so the open request must be made within the click
    // itself.
    QCOMPARE(picker.opened, QStringList{u"bash activate"_qs});
    QTRY_VERIFY(picker.view.isNull());
}

void NewProcessTest::cancelOnlyCloses() {
    Picker picker;
    QVERIFY(picker.showActive());
    // A complete, valid name is typed first, so an empty record shows that cancelling discards it.
    QTest::keyClicks(picker.view->nameField(), u"bash"_qs);
    QTest::mouseClick(picker.view->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(picker.view.isNull());
    MainQueue::runPending();
    QVERIFY(picker.opened.isEmpty());
}

void NewProcessTest::noProcessesNoSuggestions() {
    // Passes an empty value in place of the process source. The window must still accept typing,
    // with no matches and the instructions left in view.
    NewProcess view([](const QString &, bool) {}, {});
    view.show();
    QTest::keyClicks(view.nameField(), u"a"_qs);
    QVERIFY(view.matches().isEmpty());
    QVERIFY(view.instructions()->isVisible());
}

QTEST_MAIN(NewProcessTest)
#include "newprocess_test.moc"
