/*
 * Opens whole tile windows on a log source that the test controls and checks what the windows make
 * of the lines, how they size themselves and that they clean up. A factory set on AppWindow
 * supplies FakeSource objects, which list themselves in m_sources while they live; the tests feed
 * lines through that list and read an empty list as proof that a window has let go of its source.
 * Lines turn into tiles on later turns of the event loop, hence the many QTRY checks. The list and
 * the preferences are shared, so a test has to close its window, and one that switches to the real
 * source must set the fake factory again.
 */
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/inputprovider.h"
#include "engine/loginputconfiguration.h"
#include "engine/tilerow.h"
#include "engine/tiletype.h"
#include "platform/mainqueue.h"
#include "platform/notifications.h"
#include "shell/appwindow.h"
#include "shell/openprocessnames.h"
#include "shell/tileapp.h"
#include "shell/tilegrid.h"
#include "storage/alertqueue.h"
#include "storage/arguments.h"
#include "storage/preferencesmodel.h"
#include "tiles/chartmodel.h"
#include "tiles/graphview.h"
#include "tiles/tileview.h"
#include "uikit/symbolbutton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

/// A log source the test drives by hand.
class FakeSource final : public InputProvider {
public:
    // The list is borrowed, not owned, and must outlive the source, because the destructor writes
    // to it again.
    explicit FakeSource(LogInputConfiguration configuration, QList<FakeSource *> *made)
        : m_configuration(std::move(configuration))
        , m_made(made) {
        m_made->append(this);
    }
    // Removing itself keeps dead pointers out of the list and lets a test wait for size 0 to learn
    // that the source was destroyed.
    ~FakeSource() override { m_made->removeAll(this); }

    // Sets a flag and nothing else: no text arrives until a test calls deliver().
    void run() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    const OutputHandler &handleOutput() const override { return m_output; }
    void setHandleOutput(OutputHandler handler) override { m_output = std::move(handler); }
    const ErrorHandler &handleError() const override { return m_error; }
    void setHandleError(ErrorHandler handler) override { m_error = std::move(handler); }
    const TerminationHandler &handleTermination() const override { return m_termination; }
    void setHandleTermination(TerminationHandler handler) override {
        m_termination = std::move(handler);
    }
    const ConnectedHandler &handleConnected() const override { return m_connected; }
    void setHandleConnected(ConnectedHandler handler) override { m_connected = std::move(handler); }

    // Calls the handler directly, before returning to the test. Text that arrives while no handler
    // is set is dropped.
    void deliver(const QString &text) {
        if (m_output) {
            m_output(text);
        }
    }

    // Public so that a test can read which name and subsystem the window asked for.
    LogInputConfiguration m_configuration;

private:
    QList<FakeSource *> *m_made;
    bool m_running = false;
    OutputHandler m_output;
    ErrorHandler m_error;
    TerminationHandler m_termination;
    ConnectedHandler m_connected;
};

} // namespace

// The first tile of the window whose value is `value`, or none.
TileModelPtr tileShowing(AppWindow *window, const QString &value) {
    for (const TileModelPtr &candidate : window->appModel()->allTiles()) {
        if (candidate->value() == value) {
            return candidate;
        }
    }
    // A null pointer counts as false, so callers can poll this function in QTRY_VERIFY until the
    // tile appears.
    return {};
}

// Finds the view by the identity of its model and passes over views that were explicitly hidden.
// The result is also null while the tile's content is not a graph, so after a change to the chart
// type a test can wait for it to become non-null.
GraphView *graphOf(AppWindow *window, const TileModel *tile) {
    for (TileView *view : window->findChildren<TileView *>()) {
        if (view->model().get() == tile && !view->isHidden()) {
            return qobject_cast<GraphView *>(view->contentView());
        }
    }
    return nullptr;
}

// The values a chart holds, oldest first, without its empty slots.
QList<double> chartValues(const GraphView *graph) {
    QList<double> values;
    if (graph) {
        for (const ChartPoint &point : graph->chartModel()->displayData()) {
            // Empty slots hold a value that is not finite, so they drop out here and two drawings
            // can be compared by their real points.
            if (std::isfinite(point.value)) {
                values.append(point.value);
            }
        }
    }
    return values;
}

class AppWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A data folder of its own, so no saved layout of an earlier run is restored.
        QVERIFY(m_home.isValid());
        // Must precede the preferences and the first window, which could otherwise look up the
        // user's own folders.
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        // Held by pointer so that it is built here, after the environment is set; a plain member
        // would be built together with the test object, too early for that.
        m_preferences =
            std::make_unique<PreferencesModel>(CaptureGroups::builtIn(), &AlertQueue::shared());
        AppWindow::setSourceFactory([this](const LogInputConfiguration &configuration) {
            return std::make_unique<FakeSource>(configuration, &m_sources);
        });
    }

    void cleanupTestCase() {
        // The factory belongs to the AppWindow class and captures this test object, so it is taken
        // away before the object goes.
        AppWindow::setSourceFactory({});
        m_preferences.reset();
    }

    // A path with a leading slash, a process name with a subsystem, and a name whose slash comes
    // later, which is still a process.
    void sourceFollowsTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subsystem");
        QTest::newRow("file path") << "/var/log/a.log"
                                   << "";
        QTest::newRow("process with subsystem") << "My App"
                                                << "net.example";
        QTest::newRow("slash later is a process") << "a/b"
                                                  << "";
    }

    void sourceFollowsTheName() {
        QFETCH(QString, name);
        QFETCH(QString, subsystem);
        LaunchArguments arguments{name, {}};
        if (!subsystem.isEmpty()) {
            arguments.options.insert(LaunchArguments::Option::subsystem, subsystem);
        }
        // An empty factory brings back the real source. It is built once for the name, to see that
        // one exists, but not run; the fake factory returns before the window is made.
        AppWindow::setSourceFactory({});
        auto real = AppWindow::makeSource(LogInputConfiguration{name, {}, {}});
        QVERIFY(real);
        AppWindow::setSourceFactory([this](const LogInputConfiguration &configuration) {
            return std::make_unique<FakeSource>(configuration, &m_sources);
        });
        // The test does not delete the window. Closing it does that, as firstTileClosesItsWindow()
        // confirms with a QPointer.
        auto *window = new AppWindow(arguments, m_preferences.get(), &AlertQueue::shared());
        window->show();
        QTRY_COMPARE(m_sources.size(), 1);
        QCOMPARE(m_sources.constFirst()->m_configuration.appName, name);
        QCOMPARE(m_sources.constFirst()->m_configuration.subsystem.value_or(QString()), subsystem);
        QTRY_VERIFY(m_sources.constFirst()->isRunning());
        QCOMPARE(window->appModel()->processName(), name);
        window->close();
        // Closing releases the model and with it the source.
        QTRY_COMPARE(m_sources.size(), 0);
    }

    void linesBecomeTilesAndTheWindowFollows() {
        auto *window = new AppWindow(LaunchArguments{"/tmp/grid.log", {}}, m_preferences.get(),
                                     &AlertQueue::shared());
        window->show();
        QTRY_COMPARE(m_sources.size(), 1);
        // Taken before any line is delivered, as the size to compare with. The two headings, cpu
        // and mem, then add tiles and the grid must grow wider.
        const QSize oneTile = window->grid()->gridSize();
        m_sources.constFirst()->deliver("cpu: 42");
        m_sources.constFirst()->deliver("mem: 75%");
        QTRY_VERIFY(window->grid()->gridSize().width() > oneTile.width());
        // The content is as wide as the grid and higher by the title bar strip. This is awaited
        // because the window follows the grid with a delay.
        QTRY_COMPARE(window->centralWidget()->size(),
                     window->grid()->gridSize() + QSize(0, AppWindow::titleBarStrip));
        window->close();
        QTRY_COMPARE(m_sources.size(), 0);
    }

    void tilesOfOneBurstAreLaidOutOnce() {
        auto *window = new AppWindow(LaunchArguments{"/tmp/burst.log", {}}, m_preferences.get(),
                                     &AlertQueue::shared());
        window->show();
        QTRY_COMPARE(m_sources.size(), 1);
        // Waits for the tile a window starts with, so that its layout is over before the spy
        // begins to count.
        QTRY_COMPARE(window->findChildren<TileView *>().size(), 1);
        QSignalSpy rebuilds(window->grid(), &TileGrid::rebuilt);
        // Four new headings in one read: four tiles, one rebuild of the grid and the window.
        for (const char *line : {"cpu: 42", "memory: 75", "disk: 9", "queue: 3"}) {
            m_sources.constFirst()->deliver(QString::fromLatin1(line));
        }
        QTRY_COMPARE(window->findChildren<TileView *>().size(), 5);
        QCOMPARE(rebuilds.count(), 1);
        QCOMPARE(window->centralWidget()->size(),
                 window->grid()->gridSize() + QSize(0, AppWindow::titleBarStrip));
        window->close();
        QTRY_COMPARE(m_sources.size(), 0);
    }

    void firstTileClosesItsWindow() {
        // The QPointer turns null when the window is destroyed, which tells a deleted window from
        // one that is merely hidden.
        QPointer<AppWindow> window = new AppWindow(LaunchArguments{"Closer", {}},
                                                   m_preferences.get(), &AlertQueue::shared());
        window->show();
        QTRY_COMPARE(m_sources.size(), 1);
        QTRY_VERIFY(!window->findChildren<TileView *>().isEmpty());
        TileView *first = nullptr;
        for (TileView *view : window->findChildren<TileView *>()) {
            if (view->isFirstTile()) {
                first = view;
            }
        }
        QVERIFY(first);
        first->closeButton()->click();
        QTRY_VERIFY(!window);
        // Compared without waiting: once the window is gone, its source must be gone too.
        QCOMPARE(m_sources.size(), 0);
    }

    void reopeningANameResetsItsTiles() {
        AppWindow *window = nullptr;
        TileModelPtr tile;
        openWithTile("Reset Me", &window, &tile);
        // A failed check inside openWithTile() returns from that helper alone, so the caller has
        // to stop by itself before it uses the tile.
        if (QTest::currentTestFailed()) {
            return;
        }
        // The model listens for reopen requests a moment after it is made.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Repeated on each poll, since a request posted before the model listens has no
                // effect. The tile goes from 7 to empty, and the next line then fills the same
                // tile with 8.
                Notifications::shared().postOpenProcessName("Reset Me");
                MainQueue::runPending();
                return tile->value().isEmpty();
            }(),
            10000);
        m_sources.constFirst()->deliver("depth: 8");
        QTRY_COMPARE(tile->value(), "8");
        // A request for another name must leave this window alone, so the 8 stays.
        Notifications::shared().postOpenProcessName("Other");
        MainQueue::runPending();
        QCOMPARE(tile->value(), "8");
        window->close();
        QTRY_COMPARE(m_sources.size(), 0);
    }

    void debugHotKeyResetsTheWindowsTiles() {
        AppWindow *window = nullptr;
        TileModelPtr tile;
        openWithTile("Hot Key", &window, &tile);
        if (QTest::currentTestFailed()) {
            return;
        }
        // The hot key names no window, and a single post is enough here. The tile is known to show
        // 7 beforehand, so finding it empty proves the reset.
        Notifications::shared().postDebugHotKey();
        MainQueue::runPending();
        QVERIFY(tile->value().isEmpty());
        window->close();
        QTRY_COMPARE(m_sources.size(), 0);
    }

    // Restyling hides and shows the window and every view in it again; the views keep what
    // they show, and a toggle does not write its group again (a save for nothing).
    void restylingKeepsWhatTheViewsShow() {
        TileApp app(TileApp::Services{[] { return true; }, [] { return true; }, {}});
        app.setTileWindowFactory([this](const LaunchArguments &arguments) -> QWidget * {
            return new AppWindow(arguments, m_preferences.get(), &AlertQueue::shared());
        });
        app.openTileWindow("Restyle", false);
        QTRY_VERIFY(TileApp::findTileWindow(app.windows(), "Restyle"));
        auto *window = qobject_cast<AppWindow *>(TileApp::findTileWindow(app.windows(), "Restyle"));
        QVERIFY(window);
        QTRY_COMPARE(m_sources.size(), 1);
        FakeSource *source = m_sources.constFirst();
        source->deliver("load: 7");
        source->deliver("enabled: false");
        TileModelPtr chart;
        TileModelPtr toggle;
        // Assigns both pointers anew on each attempt and goes on when both tiles exist. The tiles
        // are told apart by their values, 7 and false.
        QTRY_VERIFY((chart = tileShowing(window, "7")) && (toggle = tileShowing(window, "false")));
        chart->setTileType(TileType::chart);
        toggle->setTileType(TileType::toggle);
        // The style of a new tile window comes on a later turn; after it, the views are built.
        QTRY_VERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTRY_VERIFY(graphOf(window, chart.get()));
        for (const QString value : {"1", "2", "3"}) {
            source->deliver("load: " + value);
            // Waiting for each value before sending the next makes sure that all three reach the
            // tile separately.
            QTRY_COMPARE(chart->value(), value);
        }
        const QList<double> drawn = chartValues(graphOf(window, chart.get()));
        // Compares the last three points, as the chart may hold earlier ones such as the 7 from
        // above.
        QCOMPARE(drawn.mid(drawn.size() - 3), (QList<double>{1, 2, 3}));
        int groupWrites = 0;
        // Connected after the setup, so a write caused by the type changes so far does not count.
        connect(toggle.get(), &TileModel::autoCaptureChanged, this, [&] { ++groupWrites; });
        // On a real X server (QUORBEL_SCREENSHOT_DIR set) the screen is kept before and after.
        const QString shots = qEnvironmentVariable("QUORBEL_SCREENSHOT_DIR");
        const auto grabScreen = [&](const QString &name) {
            if (!shots.isEmpty()) {
                QTest::qWait(400);
                QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QDir(shots).filePath(name)));
            }
        };
        grabScreen("restyle-before.png");

        app.applyWindowStyle(false, "Tile");
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Changing the window flags hides a widget in Qt, so the restyling has to show the window
        // again itself.
        QVERIFY(window->isVisible());
        QCoreApplication::processEvents();
        grabScreen("restyle-after.png");
        QCOMPARE(chartValues(graphOf(window, chart.get())), drawn);
        QCOMPARE(groupWrites, 0);
        // Back to the first style, because switching on takes the window through hiding and
        // showing a second time.
        app.applyWindowStyle(true, "Tile");
        QCoreApplication::processEvents();
        QCOMPARE(chartValues(graphOf(window, chart.get())), drawn);
        QCOMPARE(groupWrites, 0);
        window->close();
        QTRY_COMPARE(m_sources.size(), 0);
    }

    // Follows a real file with the real source and saves a picture of the window (the picture
    // is looked at, not compared). On an X server, for example after `Xvfb :14 &`:
    //   DISPLAY=:14 QT_QPA_PLATFORM=xcb QUORBEL_SCREENSHOT_DIR=/tmp/shots
    //   build/tests/appwindow_test screenshotOfARealFile
    void screenshotOfARealFile() {
        const QString dir = qEnvironmentVariable("QUORBEL_SCREENSHOT_DIR");
        if (dir.isEmpty()) {
            QSKIP("QUORBEL_SCREENSHOT_DIR not set");
        }
        AppWindow::setSourceFactory({});
        QTemporaryDir logDir;
        const QString path = logDir.filePath("screenshot.log");
        // Creates the file empty, so that it exists when the real source starts to follow it.
        QFile(path).open(QIODevice::WriteOnly);
        auto *window =
            new AppWindow(LaunchArguments{path, {}}, m_preferences.get(), &AlertQueue::shared());
        window->show();
        const auto append = [&](const QByteArray &lines) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write(lines);
        };
        // Appends the same lines on each poll, so it does not matter if some were written before
        // the source was reading. Five tiles are the first one plus requests, progress, enabled
        // and load.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                append("requests: 1200\nprogress: 75%\nenabled: true\nload: 3\n");
                return window->appModel()->allTiles().size() >= 5;
            }(),
            20000);
        for (const TileModelPtr &tile : window->appModel()->allTiles()) {
            if (tile->autoCaptureHeadline().value_or(QString()) == "load") {
                tile->setTileType(TileType::chart);
            }
        }
        for (int i = 0; i < 12; ++i) {
            // Gives the chart an uneven line between 3 and 13: 3, 10, 6 for i = 0, 1, 2. The
            // requests rise by 37 a step, from 1200 to 1607.
            append("load: " + QByteArray::number(3 + (i * 7) % 11) +
                   "\nrequests: " + QByteArray::number(1200 + i * 37) + "\n");
            // Spreads the lines over time, so that the source does not read them as one block.
            QTest::qWait(60);
        }
        QTest::qWait(600);
        QVERIFY(window->grab().save(QDir(dir).filePath("tile-window.png")));
        window->close();
        // Puts the fake source back for any test that runs after this one.
        AppWindow::setSourceFactory([this](const LogInputConfiguration &configuration) {
            return std::make_unique<FakeSource>(configuration, &m_sources);
        });
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<PreferencesModel> m_preferences;
    // Opens the tile window of `name` and waits for a delivered "depth: 7" to show in a tile.
    void openWithTile(const QString &name, AppWindow **window, TileModelPtr *tile) {
        *window =
            new AppWindow(LaunchArguments{name, {}}, m_preferences.get(), &AlertQueue::shared());
        (*window)->show();
        // Expects exactly one source, so it relies on the previous test having waited until its
        // own was gone.
        QTRY_COMPARE(m_sources.size(), 1);
        m_sources.constFirst()->deliver("depth: 7");
        QTRY_VERIFY((*tile = tileShowing(*window, "7")));
    }

    // Not owned: the entries are added and removed by the sources themselves. With one window open
    // at a time, constFirst() is the source of that window.
    QList<FakeSource *> m_sources;
};

QTEST_MAIN(AppWindowTest)
#include "appwindow_test.moc"
