/*
 * Checks the application's menus by installing AppMenus into a menu bar, reading back the QAction
 * objects and comparing the hook calls they cause. Recorder supplies the hooks and turns calls
 * into lines of text, so an expected result is simply a list of strings. The hooks point back to
 * their Recorder, which is why the tests declare it before the AppMenus that uses it, so that it
 * is destroyed later. Part of the work is queued, and tests run MainQueue::runPending() before
 * they look at such results. Menus that refresh on opening are mostly driven by invoking
 * aboutToShow by hand, without a popup on the screen.
 */
#include "platform/mainqueue.h"
#include "platform/updatecontroller.h"
#include "shell/appmenus.h"
#include "shell/recentlist.h"
#include "storage/localizable.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

/// Records every hook call as one line, e.g. "openWindow process".
struct Recorder {
    // Lines in the order of the calls. Comparing the whole list makes a surplus, repeated or
    // misplaced call fail just as a missing one does.
    QStringList calls;
    // Read by the recentNames hook at the moment it is called, so a test may change it after
    // hooks() and the next rebuild of the menu sees the new names.
    QStringList recent;
    // No value stands for a cancelled file dialog, a value for the path that was picked.
    std::optional<QString> chosenFile;

    // The lambdas capture this, so the Recorder has to stay at the same address and outlive
    // whatever holds the returned hooks.
    AppMenuHooks hooks() {
        AppMenuHooks h;
        h.openWindow = [this](const QString &id) {
            calls << u"openWindow "_qs + id;
        };
        h.openKnowledge = [this](const QString &file) {
            calls << u"openKnowledge "_qs + file;
        };
        h.openTileWindow = [this](const QString &name, bool activate) {
            // Both values go into a single arg() call, so a name that itself contains text such as
            // %2 is not mistaken for a placeholder.
            calls << u"openTileWindow %1 %2"_qs.arg(name, activate ? u"true"_qs : u"false"_qs);
        };
        h.closeWindows = [this](const QString &prefix, int count) {
            calls << u"closeWindows %1 %2"_qs.arg(prefix).arg(count);
        };
        h.openSettings = [this] {
            calls << u"openSettings"_qs;
        };
        h.quit = [this] {
            calls << u"quit"_qs;
        };
        h.about = [this] {
            calls << u"about"_qs;
        };
        h.selectFile = [this] {
            calls << u"selectFile"_qs;
            return chosenFile;
        };
        h.openUrl = [this](const QUrl &url) {
            calls << u"openUrl "_qs + url.toString();
        };
        h.recentNames = [this] {
            return recent;
        };
        // Empties the names as well as noting the call, so a rebuild that follows finds nothing to
        // list and recentMenu() can check that the submenu disappears.
        h.clearRecent = [this] {
            calls << u"clearRecent"_qs;
            recent.clear();
        };
        // Gives fixed addresses and records nothing, so opening a page leaves one line, the one
        // from openUrl. It captures no state, and badPageAddressOpensNothing() replaces it with
        // its own version.
        h.pageAddress = [](WebPages::Page page) {
            switch (page) {
            case WebPages::Page::SampleApp:
                return u"https://example.org/sample"_qs;
            case WebPages::Page::PrivacyNote:
                return u"https://example.org/privacy"_qs;
            case WebPages::Page::LicenceAgreement:
                return u"https://example.org/eula"_qs;
            default:
                return QString();
            }
        };
        return h;
    }
};

// Looks at the object name and not the title, because the titles come from Localizable while the
// object names are the plain keys. Searches the top level of the bar and gives null when no menu
// matches.
QMenu *menuNamed(QMenuBar *bar, const QString &name) {
    for (QAction *action : bar->actions()) {
        if (action->menu() != nullptr && action->menu()->objectName() == name) {
            return action->menu();
        }
    }
    return nullptr;
}

// "-" for a divider, the item's key otherwise; hidden items are left out.
QStringList layoutOf(QMenu *menu) {
    QStringList rows;
    for (QAction *action : menu->actions()) {
        // The recent submenu stays among the actions of the File menu while it is hidden, so
        // without this test it would show up as a row although the user cannot see it.
        if (!action->isVisible()) {
            continue;
        }
        if (action->isSeparator()) {
            rows << u"-"_qs;
        } else if (action->menu() != nullptr) {
            rows << u"submenu "_qs + action->text();
        } else {
            rows << action->objectName();
        }
    }
    return rows;
}

// Finds an item by its key, which does not change with the displayed text. Submenus are not
// searched, and null means that there is no such item.
QAction *item(QMenu *menu, const QString &key) {
    for (QAction *action : menu->actions()) {
        if (action->objectName() == key) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as test functions and takes the rows for a slot from the one with
// the same name and _data at the end. Recorder, AppMenus and menu bar are local to the functions,
// so recorded calls do not carry over from one row to the next.
class AppMenusTest : public QObject {
    Q_OBJECT

private slots:
    void menuBarHoldsTheFourMenus();
    void layout_data();
    void layout();
    void items_data();
    void items();
    void shortcutsReachTheActions_data();
    void shortcutsReachTheActions();
    void checkForUpdatesFollowsTheController();
    void updateResults_data();
    void updateResults();
    void recentMenu();
    void recentMenuShowsTheTenItKeeps();
    void addFile();
    void windowListShowsOpenWindows();
    void badPageAddressOpensNothing();
    void addSymbolsFollowTheMenuTextColour();
    void clickingInTheOpenRecentMenu();
};

// The expected titles are looked up through Localizable as well, so this fixes the order of the
// menus and the keys they use but not a particular wording.
void AppMenusTest::menuBarHoldsTheFourMenus() {
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMenuBar bar;
    menus.install(&bar);
    QStringList titles;
    for (QAction *action : bar.actions()) {
        titles << action->text();
    }
    QCOMPARE(titles,
             (QStringList{Localizable::string(u"AppMenu"_qs), Localizable::string(u"File"_qs),
                          Localizable::string(u"Window"_qs), Localizable::string(u"Help"_qs)}));
}

void AppMenusTest::layout_data() {
    // The rows are object names in display order. They are compared as a complete list, so an item
    // added to a menu must be added here too, at its exact place.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("rows");
    // No hide/hide-others/show-all, no minimise/zoom/arrange: those items do not exist.
    QTest::newRow("application") << u"AppMenu"_qs << QStringList{u"About quorbel"_qs,
                                                                 u"Check for Updates…"_qs,
                                                                 u"-"_qs,
                                                                 u"Settings…"_qs,
                                                                 u"-"_qs,
                                                                 u"Quit quorbel"_qs};
    // A new Recorder has no recent names, so the submenu exists but is hidden and layoutOf() skips
    // it. recentMenu() covers the case with names.
    QTest::newRow("file, no recent items")
        << u"File"_qs << QStringList{u"AddApp"_qs, u"AddFile"_qs};
    // The menu has not been opened in this test, so neither the divider nor a list of open windows
    // is expected. windowListShowsOpenWindows() covers those.
    QTest::newRow("window") << u"Window"_qs << QStringList{u"ShowWelcomeWindow"_qs};
    QTest::newRow("help") << u"Help"_qs
                          << QStringList{u"KnowledgeBase"_qs, u"-"_qs,         u"AppOnboarding"_qs,
                                         u"QuickStart"_qs,    u"SampleApp"_qs, u"-"_qs,
                                         u"SendFeedback"_qs,  u"-"_qs,         u"Credits"_qs,
                                         u"Privacy Note"_qs,  u"EULA"_qs};
}

void AppMenusTest::layout() {
    QFETCH(QString, menu);
    QFETCH(QStringList, rows);
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMenuBar bar;
    menus.install(&bar);
    QMenu *found = menuNamed(&bar, menu);
    QVERIFY(found != nullptr);
    QCOMPARE(layoutOf(found), rows);
}

// The key column serves both as the object name to search for and as the key of the displayed
// text. An empty QKeySequence demands that the item has no shortcut, and call is the one line the
// Recorder must hold after the item is triggered.
void AppMenusTest::items_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("call");

    // Wraps the combination in a QKeySequence, nothing more; the callers name Qt::CTRL themselves.
    // The conversion is needed because a test row must stream exactly the type its column was
    // declared with.
    const auto ctrl = [](QKeyCombination key) {
        return QKeySequence(key);
    };
    QTest::newRow("About") << u"AppMenu"_qs << u"About quorbel"_qs << QKeySequence() << u"about"_qs;
    QTest::newRow("Settings") << u"AppMenu"_qs << u"Settings…"_qs << ctrl(Qt::CTRL | Qt::Key_Comma)
                              << u"openSettings"_qs;
    QTest::newRow("Quit") << u"AppMenu"_qs << u"Quit quorbel"_qs << ctrl(Qt::CTRL | Qt::Key_Q)
                          << u"quit"_qs;
    QTest::newRow("AddApp") << u"File"_qs << u"AddApp"_qs << ctrl(Qt::CTRL | Qt::Key_N)
                            << u"openWindow process"_qs;
    QTest::newRow("AddFile") << u"File"_qs << u"AddFile"_qs
                             << ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << u"selectFile"_qs;
    QTest::newRow("ShowWelcomeWindow")
        << u"Window"_qs << u"ShowWelcomeWindow"_qs << ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_W)
        << u"openWindow WelcomeWindow"_qs;
    // The question mark is the key itself, with no Shift in the combination, even where a keyboard
    // needs Shift to type it. The expected call ends in a space because the item passes an empty
    // file name.
    QTest::newRow("KnowledgeBase") << u"Help"_qs << u"KnowledgeBase"_qs
                                   << ctrl(Qt::CTRL | Qt::Key_Question) << u"openKnowledge "_qs;
    QTest::newRow("AppOnboarding")
        << u"Help"_qs << u"AppOnboarding"_qs << ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_M)
        << u"openWindow OnBoarding"_qs;
    QTest::newRow("QuickStart") << u"Help"_qs << u"QuickStart"_qs
                                << ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_L)
                                << u"openKnowledge getting-started-zentra.md"_qs;
    QTest::newRow("SampleApp") << u"Help"_qs << u"SampleApp"_qs << QKeySequence()
                               << u"openUrl https://example.org/sample"_qs;
    QTest::newRow("SendFeedback") << u"Help"_qs << u"SendFeedback"_qs
                                  << ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_F)
                                  << u"openWindow FeedbackWindow"_qs;
    QTest::newRow("Credits") << u"Help"_qs << u"Credits"_qs << QKeySequence()
                             << u"openKnowledge credits.md"_qs;
    QTest::newRow("Privacy Note") << u"Help"_qs << u"Privacy Note"_qs << QKeySequence()
                                  << u"openUrl https://example.org/privacy"_qs;
    QTest::newRow("EULA") << u"Help"_qs << u"EULA"_qs << QKeySequence()
                          << u"openUrl https://example.org/eula"_qs;
}

// Takes one item from lookup to effect. For the AddApp row it finds the item in the File menu,
// compares text and Ctrl+N, checks that it is enabled, triggers it and expects exactly "openWindow
// process".
void AppMenusTest::items() {
    QFETCH(QString, menu);
    QFETCH(QString, key);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, call);
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMenuBar bar;
    menus.install(&bar);
    QAction *action = item(menuNamed(&bar, menu), key);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), Localizable::string(key));
    // The comparison above looks up the same key on both sides, so it could hold even for a key
    // without an entry. This check makes sure that the entry exists.
    QVERIFY2(Localizable::contains(key), qPrintable(key));
    QCOMPARE(action->shortcut(), shortcut);
    QVERIFY(action->isEnabled());
    // Triggers the action directly, past the keyboard; shortcutsReachTheActions() covers real key
    // presses. In the AddFile row chosenFile has no value, so the call ends with selectFile and no
    // tile window follows.
    action->trigger();
    QCOMPARE(recorder.calls, QStringList{call});
}

void AppMenusTest::shortcutsReachTheActions_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("call");
    // A single modifier is a plain enumerator, so it is wrapped to match the flags type of the
    // column. In the rows with two modifiers the | operator already yields that type.
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << u"openWindow process"_qs;
    QTest::newRow("Ctrl+Shift+N") << int(Qt::Key_N) << (Qt::ControlModifier | Qt::ShiftModifier)
                                  << u"selectFile"_qs;
    QTest::newRow("Ctrl+Shift+F") << int(Qt::Key_F) << (Qt::ControlModifier | Qt::ShiftModifier)
                                  << u"openWindow FeedbackWindow"_qs;
    QTest::newRow("Ctrl+?") << int(Qt::Key_Question) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << u"openKnowledge "_qs;
}

// Sends real key events, which shows that the shortcuts are live and not merely stored in the
// actions. The bar belongs to a shown main window because Qt matches such shortcuts against the
// active window.
void AppMenusTest::shortcutsReachTheActions() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, call);
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMainWindow window;
    menus.install(window.menuBar());
    window.show();
    window.activateWindow();
    // Without the wait the key press could arrive before the window is active, and the shortcut
    // would not fire.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key(key), modifiers);
    QCOMPARE(recorder.calls, QStringList{call});
}

// Follows the update item through its states: disabled after install, still disabled once the
// queue has run, enabled as soon as the controller starts. The last step needs no further run of
// the queue, so the item must already be connected to the controller by then.
void AppMenusTest::checkForUpdatesFollowsTheController() {
    Recorder recorder;
    UpdateController controller(u"1.5.0"_qs);
    // With an empty feed address the check ends in the "not configured" message asserted below, so
    // the test does not depend on a network.
    controller.setFeedUrl(QUrl());
    AppMenus menus(recorder.hooks(), &controller);
    QMenuBar bar;
    menus.install(&bar);
    QAction *updates = item(menuNamed(&bar, u"AppMenu"_qs), u"Check for Updates…"_qs);
    QVERIFY(updates != nullptr);
    QCOMPARE(updates->text(), u"Check for Updates…"_qs);
    QVERIFY(!updates->isEnabled()); // before the item follows the controller

    MainQueue::runPending();
    QVERIFY(!updates->isEnabled()); // the controller has not started
    controller.start();
    QVERIFY(updates->isEnabled());

    QSignalSpy finished(&controller, &UpdateController::checkFinished);
    updates->trigger();
    // wait() reacts to a signal emitted after it is called, so the check must finish on a later
    // turn of the event loop and not inside trigger().
    QVERIFY(finished.wait());
    QCOMPARE(finished.size(), 1);
    // The message must be up by the time checkFinished has been delivered; nothing else is run in
    // between.
    QVERIFY(menus.updateMessage() != nullptr);
    QCOMPARE(menus.updateMessage()->text(), Localizable::string(u"UpdatesNotConfigured"_qs));
    menus.updateMessage()->close();
}

// The running version, 1.5.0, appears in the expected texts although updateResults() hands over
// 1.6.0 alone, so the menus must supply it themselves. The "up to date" text names the running
// version and ignores the one in the result.
void AppMenusTest::updateResults_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opensPage");
    using S = UpdateController::Status;
    QTest::newRow("not configured")
        << int(S::NotConfigured) << Localizable::string(u"UpdatesNotConfigured"_qs) << false;
    QTest::newRow("up to date") << int(S::UpToDate)
                                << Localizable::string(u"UpToDate"_qs).arg(u"1.5.0"_qs) << false;
    QTest::newRow("available")
        << int(S::UpdateAvailable)
        << Localizable::string(u"UpdateAvailable"_qs).arg(u"1.6.0"_qs, u"1.5.0"_qs) << true;
    QTest::newRow("failed") << int(S::Failed) << Localizable::string(u"UpdateFeedUnreachable"_qs)
                            << false;
}

// Hands a finished result straight to showUpdateResult(), with no controller behind the menus, so
// all four outcomes can be shown without running a check.
void AppMenusTest::updateResults() {
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(bool, opensPage);
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    UpdateController::Result result;
    result.status = UpdateController::Status(status);
    result.version = u"1.6.0"_qs;
    if (result.status == UpdateController::Status::UpdateAvailable) {
        result.page = QUrl(u"https://example.org/1.6.0"_qs);
    }
    if (result.status == UpdateController::Status::Failed) {
        result.errorKey = u"UpdateFeedUnreachable"_qs;
    }
    menus.showUpdateResult(result);
    QMessageBox *box = menus.updateMessage();
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), text);
    auto *open = box->findChild<QPushButton *>(u"OpenUpdatePage"_qs);
    // Works in both directions: the button must exist when an update is available and must be
    // absent for the other results.
    QCOMPARE(open != nullptr, opensPage);
    if (open != nullptr) {
        open->click();
        // Announced with its page only: the page opens in the browser, nothing is fetched.
        QCOMPARE(recorder.calls, QStringList{u"openUrl https://example.org/1.6.0"_qs});
    }
    box->close();
}

// Takes the recent submenu from hidden, through filled and used, to cleared and hidden again. The
// same list object is kept throughout, so the test also shows that the submenu is updated in
// place.
void AppMenusTest::recentMenu() {
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMenuBar bar;
    menus.install(&bar);
    QMenu *file = menuNamed(&bar, u"File"_qs);
    auto *list = file->findChild<RecentList *>();
    QVERIFY(list != nullptr);
    QVERIFY(!list->menuAction()->isVisible());

    recorder.recent = {u"/var/log/syslog"_qs, u"myapp"_qs, u"a&b"_qs};
    // Invoking the signal stands for opening the File menu, which is when the names are read
    // again.
    QMetaObject::invokeMethod(file, "aboutToShow");
    QVERIFY(list->menuAction()->isVisible());
    QCOMPARE(list->menuAction()->text(), Localizable::string(u"Recent"_qs));
    QStringList rows;
    for (QAction *action : list->menu()->actions()) {
        // The action's data holds the untouched name, while its text may be altered for display.
        // "Clear Menu" carries no data and so adds the empty string at the end of the expected
        // rows.
        rows << (action->isSeparator() ? u"-"_qs : action->data().toString());
        if (!action->isSeparator() && action->data().isValid()) {
            QVERIFY(!action->icon().isNull());
        }
    }
    QCOMPARE(rows,
             (QStringList{u"/var/log/syslog"_qs, u"myapp"_qs, u"a&b"_qs, u"-"_qs, QString()}));
    QCOMPARE(list->menu()->actions().last()->text(), Localizable::string(u"Clear Menu"_qs));
    // A single & in a menu text marks the next letter as the access key and is not drawn, so "a&b"
    // has to be written "a&&b" to appear as it is.
    QCOMPARE(list->menu()->actions().at(2)->text(), u"a&&b"_qs);

    // A file path goes to the tile window unchanged; the welcome windows close afterwards.
    list->menu()->actions().at(0)->trigger();
    QCOMPARE(recorder.calls, QStringList{u"openTileWindow /var/log/syslog true"_qs});
    MainQueue::runPending();
    // The closing is queued, which is why the comparison before runPending() sees the open call
    // alone. The count is the largest int, in effect no limit on how many windows may be closed.
    QCOMPARE(recorder.calls,
             (QStringList{u"openTileWindow /var/log/syslog true"_qs,
                          u"closeWindows Welcome %1"_qs.arg(std::numeric_limits<int>::max())}));

    recorder.calls.clear();
    list->menu()->actions().last()->trigger();
    QCOMPARE(recorder.calls, QStringList{u"clearRecent"_qs});
    // The submenu must hide as part of the clearing itself, since aboutToShow is not invoked again
    // here.
    QVERIFY(!list->menuAction()->isVisible());
    QCOMPARE(layoutOf(file), (QStringList{u"AddApp"_qs, u"AddFile"_qs}));
}

void AppMenusTest::recentMenuShowsTheTenItKeeps() {
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMenuBar bar;
    menus.install(&bar);
    QMenu *file = menuNamed(&bar, u"File"_qs);
    // Far more names than the menu shows. The first ten are kept in their given order, so app0 to
    // app9 fill rows 0 to 9, the divider is row 10 and "Clear Menu" is row 11.
    for (int i = 0; i < 100000; ++i) {
        recorder.recent.append(u"app%1"_qs.arg(i));
    }
    QMetaObject::invokeMethod(file, "aboutToShow");
    auto *list = file->findChild<RecentList *>();
    const QList<QAction *> actions = list->menu()->actions();
    // Ten rows, the divider and "Clear Menu".
    QCOMPARE(actions.size(), 12);
    QCOMPARE(actions.at(0)->data().toString(), u"app0"_qs);
    QCOMPARE(actions.at(9)->data().toString(), u"app9"_qs);
    QVERIFY(actions.at(10)->isSeparator());
}

void AppMenusTest::addFile() {
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    // Called without install(), so choosing a file has to work without a menu bar.
    menus.addFile();
    QCOMPARE(recorder.calls, QStringList{u"selectFile"_qs}); // cancelled: nothing opens
    recorder.calls.clear();
    recorder.chosenFile = u"/tmp/my log.txt"_qs;
    menus.addFile();
    QCOMPARE(recorder.calls,
             (QStringList{u"selectFile"_qs, u"openTileWindow /tmp/my log.txt true"_qs}));
}

void AppMenusTest::windowListShowsOpenWindows() {
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMainWindow window;
    window.setWindowTitle(u"Tile: myapp"_qs);
    menus.install(window.menuBar());
    window.show();
    QMenu *windows = menuNamed(window.menuBar(), u"Window"_qs);
    QMetaObject::invokeMethod(windows, "aboutToShow");
    QStringList rows = layoutOf(windows);
    QCOMPARE(rows.first(), u"ShowWelcomeWindow"_qs);
    QCOMPARE(rows.at(1), u"-"_qs);
    // Compared by text because layoutOf() would give the action's object name, and here the window
    // title is what matters.
    QCOMPARE(windows->actions().last()->text(), u"Tile: myapp"_qs);
    window.hide();
    // The list is brought up to date on the next opening, not at the moment the window hides. With
    // no window left to list, the divider must go as well.
    QMetaObject::invokeMethod(windows, "aboutToShow");
    QCOMPARE(layoutOf(windows), QStringList{u"ShowWelcomeWindow"_qs});
}

void AppMenusTest::badPageAddressOpensNothing() {
    Recorder recorder;
    AppMenuHooks hooks = recorder.hooks();
    // Replaced before AppMenus receives the hooks. The openUrl hook still records, so an empty
    // list shows that the address was rejected before it got that far.
    hooks.pageAddress = [](WebPages::Page) {
        return u"not a url"_qs;
    };
    AppMenus menus(hooks);
    menus.openPage(WebPages::Page::SampleApp);
    QVERIFY(recorder.calls.isEmpty());
}

void AppMenusTest::addSymbolsFollowTheMenuTextColour() {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    QApplication::setPalette(dark);
    Recorder recorder;
    AppMenus menus(recorder.hooks());
    QMenuBar bar;
    menus.install(&bar);
    // Put back before the first check, because a failing QVERIFY returns at once and would leave
    // the dark palette to later tests. The symbols must therefore keep the colour they had at
    // install time.
    QApplication::setPalette(saved);
    QMenu *file = menuNamed(&bar, u"File"_qs);
    for (const QString &key : {u"AddApp"_qs, u"AddFile"_qs}) {
        const QImage symbol = item(file, key)->icon().pixmap(16).toImage();
        QVERIFY(!symbol.isNull());
        // The most opaque pixel of the plus carries the colour it is drawn in.
        QColor strongest(Qt::transparent);
        for (int y = 0; y < symbol.height(); ++y) {
            for (int x = 0; x < symbol.width(); ++x) {
                const QColor pixel = symbol.pixelColor(x, y);
                if (pixel.alpha() > strongest.alpha()) {
                    strongest = pixel;
                }
            }
        }
        // The search starts at alpha 0, so an icon with no visible pixel fails here. The text
        // colour 0xf0 has a lightness of 240, well over the limit of 200, while a symbol drawn in
        // a dark colour stays below it.
        QVERIFY2(strongest.alpha() > 128, qPrintable(key));
        QVERIFY2(strongest.lightness() > 200, qPrintable(key));
    }
}

void AppMenusTest::clickingInTheOpenRecentMenu() {
    // Choosing an item rebuilds the submenu while the menu is still delivering that very click.
    Recorder recorder;
    recorder.recent = {u"myapp"_qs, u"/var/log/syslog"_qs};
    AppMenus menus(recorder.hooks());
    QMainWindow window;
    menus.install(window.menuBar());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *list = menuNamed(window.menuBar(), u"File"_qs)->findChild<RecentList *>();
    QVERIFY(list != nullptr);

    // Opens the real popup and clicks the middle of the given row, since triggering the action
    // directly would skip the menu's own mouse handling. The rebuild comes first so that the row
    // numbers match the present names, and the queue runs last so that deferred work happens
    // before the caller checks.
    const auto click = [&](int row) {
        list->rebuild();
        QMenu *recent = list->menu();
        recent->popup(window.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(recent));
        const QPoint at = recent->actionGeometry(recent->actions().at(row)).center();
        QTest::mouseClick(recent, Qt::LeftButton, {}, at);
        MainQueue::runPending();
        QCoreApplication::processEvents();
    };
    click(1);
    // Looks at the first call only, as the queued closing of the welcome windows has been recorded
    // by now too.
    QCOMPARE(recorder.calls.first(), u"openTileWindow /var/log/syslog true"_qs);
    recorder.calls.clear();
    // With two names, rows 0 and 1 are the names, row 2 is the divider and row 3 is the last item.
    click(3); // past the divider: "Clear Menu"
    QCOMPARE(recorder.calls, QStringList{u"clearRecent"_qs});
    QVERIFY(!list->menuAction()->isVisible());
    // Carries out deletions postponed with deleteLater() while the window and the menus still
    // exist, so that they happen within this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(AppMenusTest)
#include "appmenus_test.moc"
