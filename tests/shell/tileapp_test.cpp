/*
 * Drives TileApp and AppDelegate through opening, reusing, limiting and closing windows, with
 * plain widgets standing in for most of the real ones. A request arrives as a window id, a tile
 * name, a URL or launch arguments. The window is then made later, through the main queue and the
 * event loop, so tests wait with QTRY_COMPARE for what should appear, and then wait a little
 * longer and run the queue to show that nothing more does. Each test gets a new TileApp, while the
 * registries of open windows, names and arguments are process-wide and are cleared by hand.
 */
#include "helpers/windowtitles.h"
#include "knowledgeview/knowledgewindow.h"
#include "platform/mainqueue.h"
#include "platform/notifications.h"
#include "platform/urlrouter.h"
#include "shell/appdelegate.h"
#include "shell/openprocessnames.h"
#include "shell/tileapp.h"
#include "storage/arguments.h"
#include "storage/openwindows.h"

#include <QApplication>
#include <QHideEvent>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

namespace {

// Names come in the order of app.windows(). Windows without the property, such as the welcome
// window, are skipped, so an empty list does not mean that no window is open.
QStringList tileNames(TileApp &app) {
    QStringList names;
    for (QWidget *window : app.windows()) {
        const QVariant name = window->property(TileApp::processNameProperty);
        if (name.isValid()) {
            names.append(name.toString());
        }
    }
    return names;
}

// Counts, per object, the native windows shown (a map on a window system) and the native
// window ids a widget was given.
class NativeWindowCount final : public QObject {
public:
    QList<QObject *> shown;
    QList<QObject *> idChanges;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A widget and its native window both receive a Show event. Counting only the QWindow
        // keeps one appearance from being counted twice.
        if (event->type() == QEvent::Show && qobject_cast<QWindow *>(watched)) {
            shown.append(watched);
        } else if (event->type() == QEvent::WinIdChange && watched->isWidgetType()) {
            idChanges.append(watched);
        }
        // The base class returns false, so the filter only observes and every event still reaches
        // its target.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TileAppTest final : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at separate locations, so the tests do not touch the user's
    // own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        // These registries are reached through static functions and outlive m_app, so entries left
        // by one test would otherwise be seen by the next. They are emptied before the new
        // application is built.
        Arguments::clear();
        OpenWindows::clear();
        OpenProcessNames::clear();
        m_recent.clear();
        // The services are filled in by position. The second reads m_focusReopened when it is
        // called, so a test may change the member after this point. The third puts the latest name
        // first in m_recent.
        m_app = std::make_unique<TileApp>(TileApp::Services{[] { return true; },
                                                            [this] { return m_focusReopened; },
                                                            [this](const QString &name) {
                                                                m_recent.prepend(name);
                                                            }});
        m_focusReopened = true;
        // The tile window comes from the application (main); a window with its title and name
        // stands in.
        m_app->setTileWindowFactory([](const LaunchArguments &arguments) -> QWidget * {
            auto *window = new QWidget;
            window->setWindowTitle("Tile: " + arguments.processName);
            // tileNames() and the application's own lookup of a tile window recognise it by this
            // property, not by its title.
            window->setProperty(TileApp::processNameProperty, arguments.processName);
            return window;
        });
        // The real welcome and onboarding windows need the preferences; windows with their
        // titles stand in.
        m_app->registerKind(
            {.id = "WelcomeWindow", .registryTitle = "Welcome to quorbel", .factory = [] {
                 auto *window = new QWidget;
                 window->setWindowTitle("Welcome to quorbel");
                 return window;
             }});
        m_app->registerKind(
            {.id = "OnBoarding", .registryTitle = "quorbel onboarding", .factory = [] {
                 auto *window = new QWidget;
                 window->setWindowTitle("quorbel onboarding");
                 return window;
             }});
    }

    void cleanup() {
        // The application goes first, and then the queue is drained, so that work still waiting
        // runs now and not in the middle of the next test.
        m_app.reset();
        MainQueue::runPending();
    }

    void kindsInDeclarationOrder() {
        QStringList ids;
        for (const auto &kind : m_app->windowKinds()) {
            ids.append(kind.id);
        }
        QCOMPARE(ids, (QStringList{"EventListener", "OnBoarding", "kb", "new", "WelcomeWindow",
                                   "process", "MessageWindow", "Settings", "FeedbackWindow"}));
    }

    void aReplacedFactoryOpensTheWindow() {
        int made = 0;
        m_app->setWindowFactory("kb", [&made]() -> QWidget * {
            ++made;
            auto *window = new QWidget;
            window->setWindowTitle("Knowledge base");
            return window;
        });
        // Setting a factory for an undeclared id must add no kind; if it did, the loop below would
        // meet a factory it does not expect.
        m_app->setWindowFactory("no such kind", [] { return new QWidget; });
        m_app->openWindow("kb");
        QTRY_COMPARE(titles(m_app->windows()), QStringList{"Knowledge base"});
        QCOMPARE(made, 1);
        // Every other window comes from its own folder's set-up: the shell holds no stand-ins.
        for (const auto &kind : m_app->windowKinds()) {
            // A std::function converts to true only when it holds a callable. Besides kb, only the
            // two kinds registered in init() have one.
            QCOMPARE(bool(kind.factory),
                     kind.id == "kb" || kind.id == "WelcomeWindow" || kind.id == "OnBoarding");
        }
    }

    // A folder's kind takes the place the application declares for its id; an id the
    // application does not declare is not added.
    void registeredKindsKeepTheDeclaredOrder() {
        // FeedbackWindow is registered before OnBoarding, the reverse of their declared order, so
        // a list kept in registration order would fail.
        m_app->registerKind({.id = "FeedbackWindow", .title = "Send feedback", .size = {500, 300}});
        m_app->registerKind({.id = "OnBoarding", .title = "quorbel onboarding"});
        // The expected warning has to be announced before the call that logs it, and QTest fails
        // the test if it never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not declared"));
        m_app->registerKind({.id = "Extra", .title = "Extra"});
        QStringList ids;
        QStringList registered;
        for (const auto &kind : m_app->windowKinds()) {
            ids.append(kind.id);
            // A title marks the kinds that have been filled in. EventListener is not registered
            // here, yet it appears in the result because the application declares it with a title.
            if (!kind.title.isEmpty()) {
                registered.append(kind.id);
            }
        }
        QCOMPARE(ids, (QStringList{"EventListener", "OnBoarding", "kb", "new", "WelcomeWindow",
                                   "process", "MessageWindow", "Settings", "FeedbackWindow"}));
        QCOMPARE(registered, (QStringList{"EventListener", "OnBoarding", "FeedbackWindow"}));
        // The registration in init() gave OnBoarding a registry title and the one above did not.
        // The empty value shows that fields are not merged with the earlier ones.
        QVERIFY(m_app->windowKinds().at(1).registryTitle.isEmpty()); // replaced whole
    }

    // Requests that arrive before the first window has registered, from the menus or from
    // other programs, still leave one window of a single kind: the open one comes forward.
    void singleKindsOpenOneWindow_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("outside");
        for (const char *id : {"OnBoarding", "kb", "WelcomeWindow", "process", "FeedbackWindow"}) {
            // Five ids with two origins each make ten rows, and the printf-style format gives
            // every row its own name.
            QTest::addRow("%s from the menus", id) << QString::fromLatin1(id) << false;
            QTest::addRow("%s from other programs", id) << QString::fromLatin1(id) << true;
        }
    }

    void singleKindsOpenOneWindow() {
        QFETCH(QString, id);
        QFETCH(bool, outside);
        int made = 0;
        m_app->setWindowFactory(id, [&made, id]() -> QWidget * {
            ++made;
            auto *window = new QWidget;
            window->setWindowTitle("Stand-in " + id);
            return window;
        });
        // The event loop does not run inside this loop, so all the requests are made before a
        // first window can appear and register.
        for (int i = 0; i < 1000; ++i) {
            if (outside) {
                m_app->openOutsideUrl("vexmoor://" + id);
            } else {
                m_app->openWindow(id);
            }
        }
        QTRY_COMPARE(made, 1);
        // QTRY_COMPARE stops at the first match. This pause gives a surplus window time to appear
        // before the count is checked again.
        QTest::qWait(20);
        MainQueue::runPending();
        QCOMPARE(made, 1);
        QCOMPARE(titles(m_app->windows()), QStringList{"Stand-in " + id});
    }

    // A second knowledge request before its window shows hands its article to that window.
    void anOpenSingleWindowTakesTheNextRequest() {
        QList<QWidget *> reused;
        m_app->setWindowFactory("kb", [] {
            auto *window = new QWidget;
            window->setWindowTitle("Knowledge Base");
            return window;
        });
        // The callback receives the window that is already open when another request for the kind
        // arrives.
        m_app->setWindowReuse("kb", [&reused](QWidget *window) { reused.append(window); });
        m_app->openWindow("kb");
        m_app->openWindow("kb");
        QTRY_COMPARE(reused.size(), 1);
        // Comparing the two lists shows both that only one window exists and that it is the one
        // handed to the callback.
        QCOMPARE(m_app->windows(), reused);
    }

    // Other programs open at most a burst of new tile windows, however many names they send;
    // a name already asked for costs nothing, and quorbel's own requests are not limited.
    void outsideUrlsOpenABoundedNumberOfTileWindows() {
        // The limit is three new windows. Same takes one however often it is asked for, which
        // leaves two for App 0 and App 1, while App 2 to App 999 open nothing.
        m_app->setOutsideWindowLimit(3, 3600 * 1000);
        for (int i = 0; i < 1000; ++i) {
            m_app->openOutsideUrl("vexmoor://new/Same");
        }
        for (int i = 0; i < 1000; ++i) {
            m_app->openOutsideUrl(UrlRouter::tileWindowUrl("App " + QString::number(i)));
        }
        QTRY_COMPARE(tileNames(*m_app), (QStringList{"Same", "App 0", "App 1"}));
        QTest::qWait(20);
        MainQueue::runPending();
        QCOMPARE(tileNames(*m_app).size(), 3);
        for (int i = 0; i < 1000; ++i) {
            m_app->openOutsideUrl("vexmoor://MessageWindow");
        }
        MainQueue::runPending();
        QCOMPARE(m_app->windows().size(), 3);
        // An open name resets its window and opens nothing, also past the limit.
        QSignalSpy reset(&Notifications::shared(), &Notifications::openProcessName);
        // The limit is already used up here, so this request passes only because it concerns an
        // open name.
        m_app->openOutsideUrl("vexmoor://new/Same");
        MainQueue::runPending();
        QCOMPARE(reset.count(), 1);
        for (const QString name : {"Own 1", "Own 2", "Own 3", "Own 4"}) {
            m_app->openTileWindow(name, true);
        }
        // The three windows from outside and the four opened by the application itself make seven.
        QTRY_COMPARE(tileNames(*m_app).size(), 7);
    }

    // Two requests for one name before its window is made open one window.
    void aNameAskedForTwiceOpensOneWindow() {
        // All five URLs are handled before the event loop runs, so the later ones cannot rely on
        // finding an open window.
        for (int i = 0; i < 5; ++i) {
            m_app->handleUrl("vexmoor://new/Twice");
        }
        QTRY_COMPARE(tileNames(*m_app), QStringList{"Twice"});
        QTest::qWait(20);
        MainQueue::runPending();
        QCOMPARE(tileNames(*m_app), QStringList{"Twice"});
        // Repeated requests must not leave a name in the argument queue, where a later tile window
        // could pick it up.
        QCOMPARE(Arguments::count("TilesArguments"), 0);
    }

    void registeredWindowComesForward() {
        m_app->registerKind(
            {.id = "process", .title = "New App", .registryTitle = "New App", .factory = [] {
                 auto *window = new QWidget;
                 window->setWindowTitle("New App");
                 return window;
             }});
        m_app->openWindow("process");
        QTRY_COMPARE(m_app->windows().size(), 1);
        // The window is recorded under its kind's id once it has opened. That record is what the
        // next request finds.
        QCOMPARE(OpenWindows::title("process"), QString("New App"));
        m_app->openWindow("process");
        MainQueue::runPending();
        QTest::qWait(50);
        QCOMPARE(m_app->windows().size(), 1);
        // Once it is gone, the same request opens a new one.
        m_app->windows().constFirst()->close();
        // The record goes as soon as close() returns, without the queue being run, so the request
        // below is free to open a new window.
        QVERIFY(!OpenWindows::title("process"));
        m_app->openWindow("process");
        QTRY_COMPARE(m_app->windows().size(), 1);
    }

    void tileWindowsTakeTheirNamesInOrder() {
        m_app->openTileWindow("A", true);
        m_app->openTileWindow("B", true);
        QTRY_COMPARE(tileNames(*m_app), (QStringList{"A", "B"}));
        // B was opened last and so stands first. Each opening reports its name once.
        QCOMPARE(m_recent, (QStringList{"B", "A"}));
        QCOMPARE(Arguments::count("TilesArguments"), 0);
        QCOMPARE(OpenProcessNames::names(), (QSet<QString>{"A", "B"}));
        QVERIFY(titles(m_app->windows()).constFirst().startsWith("Tile:"));
    }

    void reopeningANameResetsInsteadOfOpening() {
        m_app->openTileWindow("MyApp", true);
        QTRY_COMPARE(tileNames(*m_app), QStringList{"MyApp"});
        // The spy is created after the first opening, so it counts only what the second request
        // emits.
        QSignalSpy reset(&Notifications::shared(), &Notifications::openProcessName);
        m_app->openTileWindow("MyApp", true);
        // The signal has been sent by the time openTileWindow() returns, as no event is processed
        // between the call and this check.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(reset.at(0).at(0).toString(), "MyApp");
        QTest::qWait(50);
        MainQueue::runPending();
        QCOMPARE(tileNames(*m_app), QStringList{"MyApp"});
        QCOMPARE(Arguments::count("TilesArguments"), 0);
    }

    // Minimising is a hide from the window system: the window stays open, so asking for its
    // name again resets it instead of leaving the set.
    void aMinimisedTileWindowStaysOpen() {
        m_app->openTileWindow("Small", true);
        QTRY_COMPARE(tileNames(*m_app), QStringList{"Small"});
        QWidget *window = TileApp::findTileWindow(m_app->windows(), "Small");
        // Delivered as the window system's events are (sendEvent would clear the flag).
        QHideEvent minimised;
        // A QEvent's spontaneous flag has no public setter, so Qt Test's helper class is used to
        // mark the event as coming from the window system.
        QSpontaneKeyEvent::setSpontaneous(&minimised);
        QCoreApplication::instance()->notify(window, &minimised);
        QCOMPARE(OpenProcessNames::names(), QSet<QString>{"Small"});
        QShowEvent restored;
        QSpontaneKeyEvent::setSpontaneous(&restored);
        QCoreApplication::instance()->notify(window, &restored);
        QCOMPARE(OpenProcessNames::names(), QSet<QString>{"Small"});

        QSignalSpy reset(&Notifications::shared(), &Notifications::openProcessName);
        // The name is still counted as open, so the request gives a reset and not a second window.
        m_app->openTileWindow("Small", false);
        QCOMPARE(reset.count(), 1);
        window->close();
        // A real close, unlike the hide above, takes the name out of the set at once.
        QCOMPARE(OpenProcessNames::names(), QSet<QString>{});
    }

    void namesAreComparedExactly() {
        m_app->openTileWindow("myapp", true);
        QTRY_COMPARE(tileNames(*m_app), QStringList{"myapp"});
        // The text app is contained in myapp, and MyApp differs only in case. Neither may match,
        // so the comparison uses the whole name and respects case.
        QVERIFY(!TileApp::findTileWindow(m_app->windows(), "app"));
        QVERIFY(!TileApp::findTileWindow(m_app->windows(), "MyApp"));
        QSignalSpy reset(&Notifications::shared(), &Notifications::openProcessName);
        m_app->openTileWindow("app", true);
        QTRY_COMPARE(tileNames(*m_app), (QStringList{"myapp", "app"}));
        QCOMPARE(reset.count(), 0);
    }

    void openingFlagLastsOneSecond() {
        QVERIFY(!m_app->tileWindowOpening());
        m_app->openTileWindow("X", false);
        QVERIFY(m_app->tileWindowOpening());
        // The flag is set as soon as the call returns and clears later by itself. The five-second
        // limit leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->tileWindowOpening(), 5000);
    }

    void urlListener_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("welcomeCloses");
        QTest::newRow("encoded name") << "vexmoor://new/My%20App" << QStringList{"My App"} << true;
        QTest::newRow("query dropped") << "vexmoor://new/App?x=1" << QStringList{"App"} << true;
        // The path contains new/App, but the host is other, and it is the host that decides.
        QTest::newRow("other host") << "vexmoor://other/new/App" << QStringList{} << false;
        QTest::newRow("host in capitals") << "vexmoor://New/App" << QStringList{} << false;
        // G is not a hexadecimal digit, so %G0 is not a valid escape, and the whole URL is refused
        // rather than opened under a damaged name.
        QTest::newRow("undecodable") << "vexmoor://new/%G0" << QStringList{} << false;
        // Without a name in the path, the window would need a queued argument. With none waiting,
        // no tile opens and the welcome window stays.
        QTest::newRow("tile scene with nothing queued")
            << "vexmoor://new" << QStringList{} << false;
    }

    void urlListener() {
        QFETCH(QString, url);
        QFETCH(QStringList, names);
        QFETCH(bool, welcomeCloses);
        // The welcome window must be open first, as the test also checks whether the URL makes it
        // close.
        m_app->openWindow("WelcomeWindow");
        QTRY_COMPARE(m_app->windows().size(), 1);
        m_app->handleUrl(url);
        // Rows that expect no tile would pass QTRY_COMPARE at once. These rounds let queued work
        // and events trigger one another before anything is compared.
        for (int i = 0; i < 5; ++i) {
            MainQueue::runPending();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(tileNames(*m_app), names);
        const bool welcomeOpen =
            !TileApp::windowsWithTitlePrefix(m_app->windows(), "Welcome").isEmpty();
        QCOMPARE(welcomeOpen, !welcomeCloses);
    }

    void closeWindowsKeepsCount() {
        m_app->setWindowFactory("kb", []() -> QWidget * { return KnowledgeWindow::create(); });
        // Passing false allows a second welcome window beside the first, where the default call
        // would bring the open one forward.
        m_app->openWindow("WelcomeWindow", false);
        m_app->openWindow("WelcomeWindow", false);
        m_app->openWindow("kb", false);
        QTRY_COMPARE(m_app->windows().size(), 3);
        const QWidget *second = m_app->windows().at(1);
        m_app->closeWindows("Welcome", 1);
        QTRY_COMPARE(m_app->windows().size(), 2);
        // Of the two matching windows the earlier one has closed, so the second has moved to the
        // front of the list. The knowledge window does not match the prefix and stays.
        QCOMPARE(m_app->windows().constFirst(), second);
        m_app->closeWindows("welcome", TileApp::allWindows); // case-sensitive: nothing
        MainQueue::runPending();
        QCOMPARE(m_app->windows().size(), 2);
        // Every title starts with the empty string, so this closes the remaining windows of both
        // kinds.
        m_app->closeWindows("", TileApp::allWindows);
        QTRY_COMPARE(m_app->windows().size(), 0);
    }

    void windowStyle() {
        m_app->openTileWindow("A", true);
        QTRY_COMPARE(tileNames(*m_app), QStringList{"A"});
        QWidget *window = m_app->windows().constFirst();
        // The style is applied some time after the window is listed, so the first check has to
        // retry.
        QTRY_VERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        m_app->applyWindowStyle(false, "Tile");
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // Qt hides a visible widget when its window flags are changed with setWindowFlags(), so
        // this checks that the restyled window is on screen again.
        QVERIFY(window->isVisible());
    }

    void firstRunOpensOnboardingOnly() {
        bool firstRun = true;
        // The delegate reads and writes the first-run state through two callables, and here they
        // are backed by a local variable. The arguments include a name, yet a first run must open
        // only the onboarding window and no tile.
        AppDelegate delegate(*m_app,
                             {[&] { return firstRun; },
                              [&](bool v) {
                                  firstRun = v;
                              }},
                             {"quorbel", "MyApp"});
        delegate.applicationDidFinishLaunching();
        QTRY_COMPARE(titles(m_app->windows()), QStringList{"quorbel onboarding"});
        // The launch itself clears the flag, so the next start counts as a later run.
        QVERIFY(!firstRun);
        QTest::qWait(50);
        MainQueue::runPending();
        QCOMPARE(titles(m_app->windows()), QStringList{"quorbel onboarding"});
    }

    void laterRunWithoutNameOpensWelcome() {
        AppDelegate delegate(*m_app,
                             {[] { return false; },
                              [](bool) {
                              }},
                             {"quorbel"});
        delegate.applicationDidFinishLaunching();
        QTRY_COMPARE(titles(m_app->windows()), QStringList{"Welcome to quorbel"});
    }

    // The launch makes its tile window once: styled before it first shows, it keeps its
    // native window (a replaced one would flash in as a second window).
    void laterRunWithNameOpensTileWindow() {
        NativeWindowCount native;
        // The filter goes on the application before the launch, so that it sees the very first
        // window being created and shown.
        qApp->installEventFilter(&native);
        // The option and its value YES are both skipped, and My App is taken as the process name.
        AppDelegate delegate(*m_app,
                             {[] { return false; },
                              [](bool) {
                              }},
                             {"quorbel", "-NSDocumentRevisionsDebugMode", "YES", "My App"});
        delegate.applicationDidFinishLaunching();
        QTRY_COMPARE(tileNames(*m_app), QStringList{"My App"});
        QTest::qWait(50);
        MainQueue::runPending();
        QCoreApplication::processEvents();
        QCOMPARE(m_app->windows().size(), 1);
        QWidget *window = m_app->windows().constFirst();
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(native.shown, QList<QObject *>{window->windowHandle()});
        // A second entry would mean that the widget had been given a new native window, which
        // happens when some flags change after the first one was created.
        QCOMPARE(native.idChanges, QList<QObject *>{window});
        qApp->removeEventFilter(&native);
    }

    // A URL that opens no tile window leaves the launch with the welcome window, as one
    // without arguments.
    void launchedWithUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("windows");
        // The escaped slashes belong to the name, so %2Ftmp%2Fa.log becomes /tmp/a.log and is not
        // split into path segments.
        QTest::newRow("tile window")
            << "vexmoor://new/%2Ftmp%2Fa.log" << QStringList{"Tile: /tmp/a.log"};
        QTest::newRow("ignored") << "vexmoor://other/new/App" << QStringList{"Welcome to quorbel"};
        // This is a well-formed escape, but the single byte FF is not valid UTF-8, so no name can
        // be read from it.
        QTest::newRow("undecodable") << "vexmoor://new/%FF" << QStringList{"Welcome to quorbel"};
    }
    void launchedWithUrl() {
        QFETCH(QString, url);
        QFETCH(QStringList, windows);
        AppDelegate delegate(*m_app,
                             {[] { return false; },
                              [](bool) {
                              }},
                             {"quorbel", url});
        delegate.applicationDidFinishLaunching();
        QTRY_COMPARE(titles(m_app->windows()), windows);
        QTest::qWait(50);
        MainQueue::runPending();
        // The second comparison catches a welcome window that arrives late beside the tile, or a
        // tile that follows the welcome window.
        QCOMPARE(titles(m_app->windows()), windows);
    }

    void laterLaunchHandsOver() {
        AppDelegate delegate(*m_app,
                             {[] { return false; },
                              [](bool) {
                              }},
                             {"quorbel"});
        // A message holds the arguments of another launch with the program path first. What
        // follows may be a URL or a plain name, and both open a tile window.
        delegate.handleMessage({"/usr/bin/quorbel", "vexmoor://new/B"});
        delegate.handleMessage({"/usr/bin/quorbel", "C"});
        QTRY_COMPARE(tileNames(*m_app), (QStringList{"B", "C"}));
        delegate.handleMessage({"/usr/bin/quorbel"}); // a window is open: nothing new
        QTest::qWait(50);
        MainQueue::runPending();
        QCOMPARE(m_app->windows().size(), 2);
        m_app->closeWindows("", TileApp::allWindows);
        QTRY_COMPARE(m_app->windows().size(), 0);
        QCOMPARE(OpenProcessNames::names(), QSet<QString>{});
        // The same bare message opened nothing while windows were there. With none left, it brings
        // up the welcome window.
        delegate.handleMessage({"/usr/bin/quorbel"});
        QTRY_COMPARE(titles(m_app->windows()), QStringList{"Welcome to quorbel"});
    }

private:
    std::unique_ptr<TileApp> m_app;
    QStringList m_recent;
    // init() sets this back to true before each test.
    bool m_focusReopened = true;
};

QTEST_MAIN(TileAppTest)
#include "tileapp_test.moc"
