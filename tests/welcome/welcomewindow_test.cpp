/*
 * Drives the welcome window inside a TileApp whose tile and process windows are plain widgets that
 * tests recognise by title. init() builds a new preferences model and application for each test,
 * and the windows read their recent list from that shared model. Most tests open the window
 * through openWelcome(), click a button and then compare the titles of the open windows. Much of
 * the work is queued, so MainQueue::runPending() advances it one turn at a time and lets a test
 * look at the state between turns.
 */
#include "engine/capturegroups.h"
#include "helpers/windowtitles.h"
#include "knowledgeview/knowledgefilename.h"
#include "knowledgeview/knowledgesetup.h"
#include "knowledgeview/knowledgewindow.h"
#include "platform/mainqueue.h"
#include "platform/whatsnewrecord.h"
#include "settings/settingswindow.h"
#include "shell/openprocessnames.h"
#include "shell/recentitemview.h"
#include "shell/tileapp.h"
#include "storage/alertqueue.h"
#include "storage/arguments.h"
#include "storage/bundle.h"
#include "storage/openwindows.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"
#include "welcome/welcomebutton.h"
#include "welcome/welcomemodel.h"
#include "welcome/welcomesetup.h"
#include "welcome/welcomewindow.h"
#include "welcome/whatsnewprovider.h"
#include "welcome/whatsnewsheet.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The names come in the order of the child widgets, so comparing the result with a list checks the
// order of the rows as well as their content.
QStringList rowNames(const QWidget *window) {
    QStringList names;
    for (const RecentItemView *row : window->findChildren<RecentItemView *>()) {
        names.append(row->name());
    }
    return names;
}

// The index doubles as the storing order in recentRows: name(0) is "app-0", the oldest entry, and
// the highest index is the newest.
QString name(int index) {
    return QStringLiteral("app-%1").arg(index);
}

} // namespace

/// The welcome window inside a real application object whose other windows are stand-ins.
class WelcomeWindowTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init() creates a model, so that data and settings looked up
    // through the XDG variables land in the temporary directory and not in the user's home. If the
    // directory could not be made, the failed check keeps the tests from running.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
    }

    // Argument, window and process name registries are static and outlive a test, so they are
    // cleared before anything is built. The model comes before the application because the
    // application's callbacks and window factories use it.
    void init() {
        Arguments::clear();
        OpenWindows::clear();
        OpenProcessNames::clear();
        m_preferences =
            std::make_unique<PreferencesModel>(CaptureGroups::builtIn(), &AlertQueue::shared());
        // All tests share one config directory, so whatever list the new model starts with is
        // emptied. The row tests count on starting from zero entries.
        m_preferences->setRecent({});
        m_app = std::make_unique<TileApp>(TileApp::Services{{}, {}, [this](const QString &entry) {
                                                                m_preferences->addRecent(entry);
                                                            }});
        // The title carries the process name handed over at launch, which is how tests prove that
        // the right entry was opened: "pipewire" gives "Tile: pipewire".
        m_app->setTileWindowFactory([](const LaunchArguments &arguments) -> QWidget * {
            auto *window = new QWidget;
            window->setWindowTitle("Tile: " + arguments.processName);
            return window;
        });
        m_app->registerKind(
            {.id = "process", .title = "New App", .registryTitle = "New App", .factory = [] {
                 auto *window = new QWidget;
                 window->setWindowTitle("New App");
                 return window;
             }});
        // The real set-ups register the kinds; the welcome window then gets a chooser and a
        // version of the test's own.
        const KnowledgeSetup::Opener openKnowledge = KnowledgeSetup::attach(*m_app);
        WelcomeSetup::attach(*m_app, m_preferences.get(), openKnowledge);
        m_selectFile = [] {
            return std::nullopt;
        };
        // Qt Test runs all test functions on one object, so the count would otherwise carry over
        // from the test before.
        m_selectFileCalls = 0;
        // Set after WelcomeSetup::attach(), so that this factory is the one openWindow() uses. It
        // runs for each new welcome window and captures the opener by value, since the local
        // variable is gone by then.
        m_app->setWindowFactory("WelcomeWindow", [this, openKnowledge]() -> QWidget * {
            WelcomeWindow::Services services =
                WelcomeWindow::applicationServices(*m_app, openKnowledge);
            // Goes through the member at the time of the call instead of copying the function, so
            // a test can replace m_selectFile after init() and still have its own chooser used.
            services.selectFile = [this] {
                ++m_selectFileCalls;
                return m_selectFile();
            };
            // A version without news, so no sheet covers the window in these tests.
            return new WelcomeWindow(m_preferences.get(), services, Bundle::main(),
                                     {"0.1.0", WhatsNewProvider().whatsNewCollection(), {}, {}});
        });
        SettingsWindow::install(*m_app, m_preferences.get());
    }

    // The application goes first because its callbacks reach into the model. Work still queued is
    // then run while the model exists, so that it neither meets a destroyed model nor spills into
    // the next test.
    void cleanup() {
        m_app.reset();
        MainQueue::runPending();
        m_preferences.reset();
    }

    // The window lists at most three entries, newest first. With ten stored, app-0 to app-9, the
    // rows are app-9, app-8 and app-7.
    void recentRows_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << 0 << QStringList{};
        QTest::newRow("one") << 1 << QStringList{name(0)};
        QTest::newRow("two") << 2 << QStringList{name(1), name(0)};
        QTest::newRow("four") << 4 << QStringList{name(3), name(2), name(1)};
        QTest::newRow("ten") << 10 << QStringList{name(9), name(8), name(7)};
    }

    void recentRows() {
        QFETCH(int, stored);
        QFETCH(QStringList, rows);
        for (int i = 0; i < stored; ++i) {
            m_preferences->addRecent(name(i)); // each one the newest
        }
        WelcomeWindow *window = openWelcome();
        QVERIFY(window);
        // The limit of three belongs to the rows only: for "ten" the window's model still holds
        // all ten entries.
        QCOMPARE(window->model()->recentProcesses().size(), stored);
        QCOMPARE(rowNames(window), rows);
        auto *section = window->findChild<QWidget *>("recentSection");
        // isVisible() is also false while a parent is hidden, so these checks mean something only
        // because openWelcome() has put the window on screen.
        QCOMPARE(section->isVisible(), stored > 0);
        QCOMPARE(window->findChild<QLabel *>("recentHeader")->isVisible(), stored > 0);
        // Without a recent section the add buttons come first in the list column.
        auto *addApp = window->findChild<WelcomeButton *>("AddApp");
        // The button's top edge is measured in the coordinates of the list column. Less than 30
        // pixels down means that nothing stands above it; a header and rows push it further.
        const int top = addApp->mapTo(window->findChild<QWidget *>("welcomeList"), QPoint()).y();
        QCOMPARE(top < 30, stored == 0);
    }

    // A path is listed by its full text, not shortened to a file name, and shares one newest-first
    // order with process names.
    void filesAndProcessesAlike() {
        m_preferences->addRecent("/var/log/syslog");
        m_preferences->addRecent("pipewire");
        WelcomeWindow *window = openWelcome();
        QVERIFY(window);
        QCOMPARE(rowNames(window), (QStringList{"pipewire", "/var/log/syslog"}));
    }

    // An entry added while the window is on screen must not change its rows, even after queued
    // work has run. Closing and opening it again picks the entry up.
    void listReloadsOnEachAppearanceOnly() {
        m_preferences->addRecent("first");
        WelcomeWindow *window = openWelcome();
        QVERIFY(window);
        QCOMPARE(OpenWindows::title("WelcomeWindow"), QString("Welcome to quorbel"));
        m_preferences->addRecent("second");
        MainQueue::runPending();
        QCOMPARE(rowNames(window), QStringList{"first"});

        // A second request brings the shown window forward instead of opening another.
        m_app->openWindow("WelcomeWindow");
        // Two turns give a second window the chance to appear before the count is taken.
        MainQueue::runPending();
        MainQueue::runPending();
        QCOMPARE(m_app->windows().size(), 1);

        window->close();
        // The title is gone right after close(), with no turn of the queue in between.
        QVERIFY(!OpenWindows::title("WelcomeWindow"));
        WelcomeWindow *again = openWelcome();
        QVERIFY(again);
        QCOMPARE(rowNames(again), (QStringList{"second", "first"}));
    }

    void rowsAreBuiltOnceForAnUnchangedList() {
        m_preferences->addRecent("first");
        m_preferences->addRecent("second");
        WelcomeWindow window(m_preferences.get(), {}, Bundle::main(),
                             {"0.1.0", WhatsNewProvider().whatsNewCollection(), {}, {}});
        // The rows stand before the window comes on screen, so its first frame shows them.
        QCOMPARE(rowNames(&window), (QStringList{"second", "first"}));
        // A QPointer turns null when its widget is deleted. Comparing names alone could not tell
        // kept rows from rebuilt ones with the same text, so the pointers prove that showing the
        // window kept the very same widgets.
        QList<QPointer<RecentItemView>> rows;
        for (RecentItemView *row : window.findChildren<RecentItemView *>()) {
            rows.append(row);
        }

        window.show();
        MainQueue::runPending();
        QCOMPARE(rowNames(&window), (QStringList{"second", "first"}));
        for (const QPointer<RecentItemView> &row : std::as_const(rows)) {
            QVERIFY(!row.isNull());
        }

        // A list that changed while the window was away is rebuilt when it comes back.
        window.hide();
        m_preferences->addRecent("third");
        window.show();
        MainQueue::runPending();
        QCOMPARE(rowNames(&window), (QStringList{"third", "second", "first"}));
    }

    // Clicking a row in one welcome window must close the other one too. After the first turn both
    // are still counted, which pins down that closing happens a turn later than the request for
    // the tile window.
    void rowOpensTileWindowAndClosesEveryWelcomeTwoTurnsLater() {
        m_preferences->addRecent("pipewire");
        WelcomeWindow *clicked = openWelcome();
        QVERIFY(clicked);
        m_app->openWindow("WelcomeWindow", false); // a second one, not clicked in
        QTRY_COMPARE(m_app->windows().size(), 2);
        auto *row = clicked->findChild<RecentItemView *>();
        QTest::mouseClick(row, Qt::LeftButton);

        MainQueue::runPending(); // first turn: the tile window is asked for
        QCOMPARE(m_app->windowsWithTitlePrefix(m_app->windows(), "Welcome").size(), 2);
        MainQueue::runPending(); // second turn: every welcome window goes
        QTRY_COMPARE(titles(m_app->windows()), QStringList{"Tile: pipewire"});
    }

    // With a "New App" window already open, the button must not create another. The welcome window
    // hides during the click itself, before any queued turn has run.
    void addAppBringsTheOpenPickerForward() {
        m_app->openWindow("process");
        QTRY_COMPARE(titles(m_app->windows()), QStringList{"New App"});
        WelcomeWindow *window = openWelcome(true);
        QVERIFY(window);
        QPointer<WelcomeWindow> watch(window);
        QTest::mouseClick(window->findChild<WelcomeButton *>("AddApp"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        MainQueue::runPending();
        MainQueue::runPending();
        // The expected list may already hold at this point, so a retrying comparison could pass
        // too early. The wait gives a wrongly opened second window time to show up.
        QTest::qWait(20);
        QCOMPARE(titles(m_app->windows()), QStringList{"New App"});
    }

    void addFile_data() {
        QTest::addColumn<QString>("chosen"); // empty: cancelled
        QTest::addColumn<QStringList>("windows");
        QTest::newRow("cancelled") << QString() << QStringList{};
        QTest::newRow("chosen") << "/var/log/app.log" << QStringList{"Tile: /var/log/app.log"};
    }

    void addFile() {
        QFETCH(QString, chosen);
        QFETCH(QStringList, windows);
        m_selectFile = [chosen]() -> std::optional<QString> {
            // The empty string in the data table becomes nullopt, the chooser's answer for a
            // cancelled choice. In that row no window is left at the end: the welcome window does
            // not come back.
            return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
        };
        WelcomeWindow *window = openWelcome(true);
        QVERIFY(window);
        QTest::mouseClick(window->findChild<WelcomeButton *>("AddFile"), Qt::LeftButton);
        // The window is gone before the chooser comes up on a later turn.
        QVERIFY(!window->isVisible());
        QCOMPARE(m_selectFileCalls, 0);
        MainQueue::runPending();
        QCOMPARE(m_selectFileCalls, 1);
        MainQueue::runPending();
        MainQueue::runPending();
        QTRY_COMPARE(titles(m_app->windows()), windows);
    }

    void gettingStartedOpensTheArticle() {
        m_app->setWindowFactory("kb", []() -> QWidget * { return KnowledgeWindow::create(); });
        QSignalSpy opened(m_app.get(), &TileApp::windowOpened);
        WelcomeWindow *window = openWelcome(true);
        QVERIFY(window);
        // The spy has also recorded the opening of the welcome window. Clearing it makes entry 0
        // below the knowledge window.
        opened.clear();
        QTest::mouseClick(window->findChild<WelcomeButton *>("Getting Started"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), QString("kb"));
        // The knowledge window took the article handed to it.
        auto *knowledge = qobject_cast<KnowledgeWindow *>(opened.at(0).at(1).value<QWidget *>());
        QVERIFY(knowledge);
        QCOMPARE(knowledge->model()->selected(), QString("getting-started-zentra.md"));
        // The article name was passed as a stored argument. A count of zero shows that the window
        // consumed it, so it cannot be picked up by a window opened later.
        QCOMPARE(Arguments::count(QString::fromLatin1(KnowledgeFileName::typeName)), 0);
    }

    void openSettingsAtGeneralAndStay() {
        // Starts from a different tab, so that ending at general proves the button changed the
        // selection.
        m_preferences->setPreferencesSelectedTab(PreferencesTab::appsSettings);
        QSignalSpy requested(m_preferences.get(), &PreferencesModel::settingsWindowRequested);
        WelcomeWindow *window = openWelcome(true);
        QVERIFY(window);
        QTest::mouseClick(window->findChild<WelcomeButton *>("OpenSettings"), Qt::LeftButton);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(m_preferences->preferencesSelectedTab(), PreferencesTab::general);
        QTRY_COMPARE(titles(m_app->windows()), (QStringList{"Welcome to quorbel", "Settings"}));
        QVERIFY(window->isVisible());
        // windows() lists the settings window last, as the title comparison above has just
        // confirmed.
        const auto *settings = qobject_cast<SettingsWindow *>(m_app->windows().constLast());
        QVERIFY(settings);
        QCOMPARE(settings->tabs()->currentIndex(), PreferencesTab::general);
    }

    // Only the pressed button changes colour. The normal colour is read before the press, so the
    // test depends on a difference and a return, not on particular colour values.
    void addButtonsTurnTheirTextBlueWhileHeld() {
        WelcomeWindow *window = openWelcome();
        QVERIFY(window);
        auto *addApp = window->findChild<WelcomeButton *>("AddApp");
        auto *addFile = window->findChild<WelcomeButton *>("AddFile");
        const QColor primary = addApp->textColor();
        QTest::mousePress(addApp, Qt::LeftButton);
        QVERIFY(addApp->isTextHighlighted());
        QVERIFY(addApp->textColor() != primary);
        QVERIFY(!addFile->isTextHighlighted());
        // Releasing outside the button ends the press without clicking.
        QTest::mouseRelease(addApp, Qt::LeftButton, {}, QPoint(-50, -50));
        QVERIFY(!addApp->isTextHighlighted());
        QCOMPARE(addApp->textColor(), primary);
        // A completed click on this button would have hidden the window, so its staying visible
        // shows that no click took place.
        QVERIFY(window->isVisible());
    }

    // A missing value is shown as a warning sign in its own place: with a version but no build,
    // "1.5.0" stays and only the brackets hold the sign.
    void versionRow_data() {
        QTest::addColumn<QStringList>("keys"); // version, build
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << QStringList{"1.5.0", "42"} << "Version 1.5.0 (42)";
        QTest::newRow("no build") << QStringList{"1.5.0"} << "Version 1.5.0 (\u26a0\ufe0f)";
        QTest::newRow("neither") << QStringList{} << "Version \u26a0\ufe0f (\u26a0\ufe0f)";
    }

    void versionRow() {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QHash<QString, QString> info;
        // The list is positional and may be short, so each index is read only after its size
        // check. A key left out of the hash is what makes the value missing.
        if (keys.size() > 0) {
            info.insert("CFBundleShortVersionString", keys.at(0));
        }
        if (keys.size() > 1) {
            info.insert("CFBundleVersion", keys.at(1));
        }
        const Bundle bundle(info);
        QCOMPARE(WelcomeWindow::versionString(bundle), text);
        WelcomeWindow window(m_preferences.get(), {}, bundle, {});
        QCOMPARE(window.findChild<QLabel *>("versionRow")->text(), text);
    }

    void fixedSizeWindow() {
        WelcomeWindow *window = openWelcome();
        QVERIFY(window);
        // The 600 by 400 applies to the central widget, not the whole window. Equal minimum and
        // maximum sizes are what stop the user from resizing it.
        QCOMPARE(window->centralWidget()->size(), QSize(600, 400));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->windowTitle(), QString("Welcome to quorbel"));
    }

    // Two windows in turn use the same record file. The first presents the sheet and records
    // 1.5.0; the second finds the record and presents nothing. Removing the file beforehand makes
    // the first round start without a record.
    void whatsNewSheetOncePerVersion() {
        const QString file = m_home.filePath("whatsnew.conf");
        QFile::remove(file);
        const WhatsNewSheet::Configuration configuration{
            "1.5.0", WhatsNewProvider().whatsNewCollection("https://example.org/"), file, {}};
        for (int shown = 0; shown < 2; ++shown) {
            WelcomeWindow window(m_preferences.get(), {}, Bundle::main(), configuration);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            MainQueue::runPending();
            auto *sheet = window.findChild<WhatsNewSheet *>();
            QCOMPARE(sheet != nullptr, shown == 0);
            if (sheet) {
                // The sheet names the platform the header names.
                const QString platform = window.findChild<QLabel *>("welcomeSubtitle")->text();
                QCOMPARE(platform, QString("for Linux"));
                QCOMPARE(sheet->entry().title, "quorbel " + platform);
                QCOMPARE(sheet->windowModality(), Qt::WindowModal);
                QTRY_VERIFY(sheet->isVisible());
            }
        }
        // Read back from the file after both windows are gone; the version must be listed once,
        // not once per window.
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.value(WhatsNewRecord::settingsKey()).toStringList(),
                 QStringList{"1.5.0"});
    }

private:
    // Returns null if no window opens within two seconds or, with active set, if it does not
    // become active, so callers check the result first. The spy is created before the request, and
    // the wait is skipped if the signal has already come, since waiting then would look for a
    // second one.
    WelcomeWindow *openWelcome(bool active = false) {
        QSignalSpy opened(m_app.get(), &TileApp::windowOpened);
        m_app->openWindow("WelcomeWindow");
        if (opened.isEmpty() && !opened.wait(2000)) {
            return nullptr;
        }
        auto *window = qobject_cast<WelcomeWindow *>(opened.at(0).at(1).value<QWidget *>());
        if (window && active) {
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window)) {
                return nullptr;
            }
        }
        return window;
    }

    QTemporaryDir m_home;
    // Declared before m_app, so that default destruction, which runs in reverse order, also
    // removes the application before the model it uses.
    std::unique_ptr<PreferencesModel> m_preferences;
    std::unique_ptr<TileApp> m_app;
    std::function<std::optional<QString>()> m_selectFile;
    int m_selectFileCalls = 0;
};

QTEST_MAIN(WelcomeWindowTest)
#include "welcomewindow_test.moc"
