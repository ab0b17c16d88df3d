/*
 * Exercises the menus and window kinds that MenuSetup attaches to a TileApp, against a temporary
 * data home. The recent list is followed from PreferencesModel through to the submenu in the menu
 * bar, window factories are called directly, and the help actions are triggered as a user would
 * trigger them. Opening and switching windows goes through the main queue, so those tests run the
 * queue or retry before they compare. The argument queue is shared by the whole process and is
 * cleared before each test.
 */
#include "engine/capturegroups.h"
#include "knowledgeview/knowledgesetup.h"
#include "knowledgeview/knowledgewindow.h"
#include "platform/mainqueue.h"
#include "shell/appmenus.h"
#include "shell/appmessage.h"
#include "shell/feedbackwindow.h"
#include "shell/menusetup.h"
#include "shell/messagewindow.h"
#include "shell/newprocess.h"
#include "shell/recentlist.h"
#include "shell/tileapp.h"
#include "storage/alertqueue.h"
#include "storage/arguments.h"
#include "storage/preferencesmodel.h"
#include "storage/storagetestsupport.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace {

// Gives the names in menu order, or an empty list when the submenu itself is hidden. Entries
// without data, such as the clearing action, are left out.
QStringList shownRecent(RecentList *list) {
    QStringList names;
    if (!list->menuAction()->isVisible()) {
        return names;
    }
    for (QAction *action : list->menu()->actions()) {
        if (action->data().isValid()) {
            names << action->data().toString();
        }
    }
    return names;
}

// Calls a kind's factory directly, without going through the application's own opening of windows.
// The result is null for an unknown id or a kind that has no factory, and the callers take
// ownership of the widget.
QWidget *make(TileApp &app, const QString &id) {
    for (const TileApp::WindowKind &kind : app.windowKinds()) {
        if (kind.id == id && kind.factory) {
            return kind.factory();
        }
    }
    return nullptr;
}

} // namespace

class MenuSetupTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The new home must exist before a test creates its PreferencesModel, or entries stored by
        // an earlier test could show up in it.
        m_home = std::make_unique<TemporaryDataHome>();
        Arguments::clear();
    }
    void cleanup() { m_home.reset(); }

    void recentFollowsTheStore();
    void windowKinds();
    void helpOpensOneKnowledgeWindow();

private:
    std::unique_ptr<TemporaryDataHome> m_home;
    AlertQueue m_queue;
};

void MenuSetupTest::recentFollowsTheStore() {
    PreferencesModel preferences(CaptureGroups::builtIn(), &m_queue);
    TileApp app(TileApp::Services{});
    AppMenus *menus = MenuSetup::attach(app, &preferences, nullptr);
    QMenuBar bar;
    menus->install(&bar);
    auto *list = bar.findChild<RecentList *>();
    QVERIFY(list != nullptr);
    // With nothing stored, the submenu is hidden altogether rather than shown empty.
    QVERIFY(shownRecent(list).isEmpty());
    QVERIFY(!list->menuAction()->isVisible());

    // Newest first, at most ten.
    QStringList expected;
    for (int i = 1; i <= 12; ++i) {
        // Every third name is a path, so the list mixes files and process names: 3 gives
        // /var/log/app3.log and 4 gives app4.
        const QString name = i % 3 == 0 ? u"/var/log/app%1.log"_qs.arg(i) : u"app%1"_qs.arg(i);
        preferences.addRecent(name);
        expected.prepend(name);
    }
    // Twelve names were added, so the ten newest run from /var/log/app12.log down to
    // /var/log/app3.log, and app2 and app1 drop out.
    expected = expected.mid(0, 10);
    QCOMPARE(shownRecent(list), expected);

    // Reopening an entry moves it to the front without a duplicate.
    preferences.addRecent(u"app5"_qs);
    expected.removeAll(u"app5"_qs);
    // The entry app5 moves from eighth place to first, and the list still holds ten names.
    expected.prepend(u"app5"_qs);
    QCOMPARE(shownRecent(list), expected);

    // "Clear Menu" empties the stored list and the submenu goes away.
    list->menu()->actions().last()->trigger();
    QVERIFY(preferences.recent().isEmpty());
    QVERIFY(!list->menuAction()->isVisible());
    // A second model loads from the store, so this shows that the clearing was saved and did not
    // only change the first model's memory.
    PreferencesModel reloaded(CaptureGroups::builtIn(), &m_queue);
    QVERIFY(reloaded.recent().isEmpty());
}

void MenuSetupTest::windowKinds() {
    PreferencesModel preferences(CaptureGroups::builtIn(), &m_queue);
    TileApp app(TileApp::Services{});
    MenuSetup::attach(app, &preferences, nullptr);

    std::unique_ptr<QWidget> picker(make(app, u"process"_qs));
    QVERIFY(qobject_cast<NewProcess *>(picker.get()) != nullptr);
    QCOMPARE(picker->windowTitle(), u"New App"_qs);

    std::unique_ptr<QWidget> feedback(make(app, u"FeedbackWindow"_qs));
    QVERIFY(qobject_cast<FeedbackWindow *>(feedback.get()) != nullptr);
    QCOMPARE(feedback->windowTitle(), u"Send feedback"_qs);

    std::unique_ptr<QWidget> empty(make(app, u"MessageWindow"_qs));
    // With no argument queued, the factory still makes a window, and it shows the placeholder
    // text.
    QCOMPARE(qobject_cast<MessageWindow *>(empty.get())->shownText(), u"No message"_qs);
    Arguments::add(AppMessage{u"first"_qs});
    Arguments::add(AppMessage{u"second"_qs});
    // Each new window takes one queued message, oldest first, so the order of these two calls
    // decides which text each one gets.
    std::unique_ptr<QWidget> first(make(app, u"MessageWindow"_qs));
    std::unique_ptr<QWidget> second(make(app, u"MessageWindow"_qs));
    QCOMPARE(qobject_cast<MessageWindow *>(first.get())->shownText(), u"first"_qs);
    QCOMPARE(qobject_cast<MessageWindow *>(second.get())->shownText(), u"second"_qs);
}

void MenuSetupTest::helpOpensOneKnowledgeWindow() {
    PreferencesModel preferences(CaptureGroups::builtIn(), &m_queue);
    TileApp app(TileApp::Services{});
    MenuSetup::Extras extras;
    extras.openKnowledge = KnowledgeSetup::attach(app);
    AppMenus *menus = MenuSetup::attach(app, &preferences, nullptr, std::move(extras));
    QMenuBar bar;
    menus->install(&bar);
    const auto action = [&bar](const QString &name) -> QAction * {
        for (QAction *candidate : bar.findChildren<QAction *>()) {
            if (candidate->objectName() == name) {
                return candidate;
            }
        }
        return nullptr;
    };
    QAction *help = action(u"KnowledgeBase"_qs);
    QVERIFY(help != nullptr);
    const auto knowledgeWindows = [&app] {
        return TileApp::windowsWithTitlePrefix(app.windows(), u"Knowledge"_qs);
    };
    // Gives an empty string while no knowledge window is open, so a comparison fails cleanly
    // instead of dereferencing null.
    const auto shown = [&] {
        auto *window = qobject_cast<KnowledgeWindow *>(knowledgeWindows().value(0));
        return window ? window->model()->selected() : QString();
    };
    help->trigger();
    QTRY_COMPARE(knowledgeWindows().size(), 1);
    QCOMPARE(shown(), u"default.md"_qs);
    // Quick Start and Credits switch the open window instead of opening a second.
    action(u"QuickStart"_qs)->trigger();
    MainQueue::runPending();
    QCOMPARE(shown(), u"getting-started-zentra.md"_qs);
    action(u"Credits"_qs)->trigger();
    // Credits and help are both requested before the queue runs. The later request must win, and
    // both must land in the window that is already open.
    help->trigger();
    MainQueue::runPending();
    MainQueue::runPending();
    QCOMPARE(knowledgeWindows().size(), 1);
    QCOMPARE(shown(), u"default.md"_qs);
}

QTEST_MAIN(MenuSetupTest)
#include "menusetup_test.moc"
