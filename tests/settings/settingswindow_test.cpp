/*
 * Checks that requests for settings lead to a single window on the right tab and app, whether they
 * come from the store, a tile's settings button or an alert's action. Before each test a new store
 * and a TileApp are created and SettingsWindow is installed on the app; afterwards they are taken
 * down in reverse. Some tests open the window directly through the fixture, while others ask the
 * store and wait for the installed window to appear. The requested tab lives in the store and the
 * user's own pick stays in the window, a difference several tests depend on.
 */
#include "engine/appmodel.h"
#include "engine/tileposition.h"
#include "engine/tiletype.h"
#include "platform/mainqueue.h"
#include "settings/appsettingsview.h"
#include "settings/appsview.h"
#include "settings/settingstestsupport.h"
#include "shell/openprocessnames.h"
#include "shell/tileapp.h"
#include "storage/arguments.h"
#include "storage/localizable.h"
#include "storage/openwindows.h"
#include "storage/preferencestab.h"
#include "tiles/tilegridhost.h"
#include "tiles/tiletitlebar.h"
#include "uikit/symbolbutton.h"
#include "uikit/symbolimage.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTabBar>

namespace {

// Returns every match instead of the first, so the tests can detect a second settings window by
// the size of the list.
QList<SettingsWindow *> settingsWindows(TileApp &app) {
    QList<SettingsWindow *> list;
    for (QWidget *window : app.windows()) {
        if (auto *settings = qobject_cast<SettingsWindow *>(window)) {
            list.append(settings);
        }
    }
    return list;
}

// The user's own click on a tab.
void pickTab(SettingsWindow *window, int tab) {
    // Clicks the tab's rectangle in the bar instead of calling setCurrentIndex(), so the change
    // arrives as real input. The window must already be shown and laid out for the rectangle to be
    // right.
    QTabBar *bar = window->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

} // namespace

class SettingsWindowTest final : public QObject {
    Q_OBJECT

private slots:
    // The three clear() calls empty state that is shared by the whole process and would otherwise
    // carry over from the previous test. The store has to be loaded before install(), which
    // receives a plain pointer to it.
    void init() {
        Arguments::clear();
        OpenWindows::clear();
        OpenProcessNames::clear();
        m_f = std::make_unique<SettingsFixture>();
        m_f->load();
        m_app = std::make_unique<TileApp>(TileApp::Services{});
        SettingsWindow::install(*m_app, m_f->store.get());
    }

    // The order matters. The app goes first because it was set up with a pointer to the store,
    // then queued work runs while the store still exists, and only then is the fixture with the
    // store destroyed.
    void cleanup() {
        m_app.reset();
        MainQueue::runPending();
        m_f.reset();
    }

    void fourTabsWithTheirLabelsAndSymbols() {
        SettingsWindow *window = m_f->open();
        const QStringList keys{"General", "Features", "AutomaticTiles", "AppsSettings"};
        QCOMPARE(window->tabs()->count(), 4);
        for (int tab = 0; tab < 4; ++tab) {
            QCOMPARE(window->tabs()->tabText(tab), Localizable::string(keys.at(tab)));
            // Comparing two lookups would pass even if both fell back in the same way, so this
            // checks that the key really has an entry.
            QVERIFY(Localizable::contains(keys.at(tab)));
            QVERIFY(!window->tabs()->tabIcon(tab).isNull());
        }
        for (const char *symbol :
             {"gear", "brain.head.profile", "wand.and.stars.inverse", "macwindow.on.rectangle",
              "xmark.bin.fill", "xmark.circle", "circle.fill"}) {
            QVERIFY2(SymbolImage::exists(QString::fromLatin1(symbol)), symbol);
        }
        // Never narrower than 600 points.
        window->resize(200, window->height());
        // The resize asked for 200, so the width seen here is the one enforced by the minimum.
        QVERIFY(window->width() >= SettingsWindow::minimumWidth);
        QVERIFY(window->minimumSizeHint().width() >= SettingsWindow::minimumWidth);
    }

    void everyRequestedTabIsFollowedAndTheUsersChoiceIsNotWrittenBack() {
        SettingsWindow *window = m_f->open();
        QCOMPARE(m_f->currentTab(), PreferencesTab::general);
        m_f->store->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        QCOMPARE(m_f->currentTab(), PreferencesTab::automaticTiles);
        pickTab(window, PreferencesTab::features);
        QCOMPARE(m_f->currentTab(), PreferencesTab::features);
        // The click on Features moved the window only; the store still holds the last tab that was
        // requested.
        QCOMPARE(m_f->store->preferencesSelectedTab(), PreferencesTab::automaticTiles);
        // The same tab asked for again still switches back to it.
        m_f->store->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        // The store's value did not change, so a setter that returned early on an equal value
        // would leave the window on Features.
        QCOMPARE(m_f->currentTab(), PreferencesTab::automaticTiles);
        // 42 matches no tab, and the window has to stay where it is.
        m_f->store->setPreferencesSelectedTab(42);
        QCOMPARE(m_f->currentTab(), PreferencesTab::automaticTiles);
    }

    void askingAgainForGeneralAfterThePickOfAnotherTab() {
        m_f->store->requestSettingsWindow(PreferencesTab::general);
        QTRY_COMPARE(settingsWindows(*m_app).size(), 1);
        SettingsWindow *window = settingsWindows(*m_app).constFirst();
        pickTab(window, PreferencesTab::automaticTiles);
        QCOMPARE(m_f->store->preferencesSelectedTab(), PreferencesTab::general);
        // The store already holds General, so this request repeats its value and must still bring
        // the window back from the tab the user picked.
        m_f->store->requestSettingsWindow(PreferencesTab::general);
        QCOMPARE(window->tabs()->currentIndex(), PreferencesTab::general);
        // Gives the event loop and the main queue a chance to open a second window, which the
        // comparison below would then catch.
        QTest::qWait(20);
        MainQueue::runPending();
        QCOMPARE(settingsWindows(*m_app), QList<SettingsWindow *>{window});
    }

    void oneWindowAtATimeOpenedAtTheRequestedTab() {
        m_f->store->requestSettingsWindow(PreferencesTab::automaticTiles);
        // The second request comes before the first has had time to open anything, so both must
        // end in the same window.
        m_f->store->requestSettingsWindow(PreferencesTab::automaticTiles);
        QTRY_COMPARE(settingsWindows(*m_app).size(), 1);
        // QTRY_COMPARE stops as soon as the count is one. Draining the queue afterwards lets a
        // late second window show itself.
        MainQueue::runPending();
        QCOMPARE(settingsWindows(*m_app).size(), 1);
        SettingsWindow *window = settingsWindows(*m_app).constFirst();
        QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(OpenWindows::title(QStringLiteral("Settings")), QStringLiteral("Settings"));
        QCOMPARE(window->tabs()->currentIndex(), PreferencesTab::automaticTiles);
        pickTab(window, PreferencesTab::appsSettings);

        // Closed and asked for at General: a new window, on General whatever was shown last.
        QPointer<SettingsWindow> closed = window;
        window->close();
        // Closing must destroy the window and not merely hide it. The wait allows for a deletion
        // that happens through the event loop.
        QTRY_VERIFY(!closed);
        QVERIFY(!OpenWindows::title(QStringLiteral("Settings")));
        m_f->store->requestSettingsWindow(PreferencesTab::general);
        QTRY_COMPARE(settingsWindows(*m_app).size(), 1);
        // Apps was the last tab shown, so a new window that remembered its predecessor's place
        // would fail here.
        QCOMPARE(settingsWindows(*m_app).constFirst()->tabs()->currentIndex(),
                 PreferencesTab::general);
    }

    void aClosedWindowOpensOnTheRequestedApp() {
        m_f->store->setApps(
            {AppSettings(QStringLiteral("Mail")), AppSettings(QStringLiteral("Editor"))});
        m_f->store->requestSettingsWindow(PreferencesTab::appsSettings, QStringLiteral("Editor"));
        QTRY_COMPARE(settingsWindows(*m_app).size(), 1);
        SettingsWindow *window = settingsWindows(*m_app).constFirst();
        QCOMPARE(window->tabs()->currentIndex(), PreferencesTab::appsSettings);
        QCOMPARE(window->appsView()->selection(), QSet<QString>{"Editor"});
        // The requested name is used up once the window has followed it, so it does not steer a
        // later opening.
        QCOMPARE(m_f->store->preferencesSelectedProcessName(), std::nullopt);
        QVERIFY(window->appsView()->pane()->isVisibleTo(window->appsView()));
    }

    void theInstalledWindowPreselectsTheNewestTileWindowsApp() {
        m_f->store->setApps(
            {AppSettings(QStringLiteral("Mail")), AppSettings(QStringLiteral("Editor"))});
        AppModel older;
        older.setProcessName(QStringLiteral("Mail"));
        // No app is named in the request below, so the window has to choose for itself. Editor's
        // model is created and named after Mail's, and both are still alive at that moment.
        AppModel newest;
        newest.setProcessName(QStringLiteral("Editor"));
        m_f->store->requestSettingsWindow(PreferencesTab::appsSettings);
        QTRY_COMPARE(settingsWindows(*m_app).size(), 1);
        SettingsWindow *window = settingsWindows(*m_app).constFirst();
        QCOMPARE(window->tabs()->currentIndex(), PreferencesTab::appsSettings);
        QCOMPARE(window->appsView()->selection(), QSet<QString>{"Editor"});
    }

    void theTileSettingsButtonSwitchesAnOpenWindowToItsApp() {
        m_f->store->requestSettingsWindow(PreferencesTab::features);
        QTRY_COMPARE(settingsWindows(*m_app).size(), 1);
        SettingsWindow *window = settingsWindows(*m_app).constFirst();
        QCOMPARE(window->tabs()->currentIndex(), PreferencesTab::features);

        TileModelPtr tile = TileModel::create();
        tile->setTileType(TileType::activity);
        AppModel model;
        model.setShouldUpdate(false);
        model.setProcessName(QStringLiteral("my app"));
        model.setPreferences(m_f->store.get());
        model.setTiles({new TileRow(0, {tile}, &model)});
        // Declared after the model it points to, so it is destroyed first at the end of the test.
        TileGridHost host(&model, m_f->store.get());
        // Side by side, so the pointer over the tile is over the tile's window only.
        window->move(0, 200);
        host.move(0, 0);
        // Parks the pointer far away from both windows, so the moves below really enter the tile.
        QCursor::setPos(5000, 5000);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(&host, QPoint(1, 1));
        TileView *view = host.viewFor(tile.get());
        // The settings button shows up once the pointer is over the header, so this move has to
        // come before the click, and the visibility is waited for.
        QTest::mouseMove(view->headerRow());
        QTRY_VERIFY(view->titleBar()->settingsButton()->isVisible());
        QTest::mouseClick(view->titleBar()->settingsButton(), Qt::LeftButton);

        // Checked without waiting: a window that is already open must have switched by the time
        // the click returns.
        QCOMPARE(window->tabs()->currentIndex(), PreferencesTab::appsSettings);
        AppsView *apps = window->appsView();
        QCOMPARE(apps->selection(), QSet<QString>{"my app"});
        QCOMPARE(m_f->store->preferencesSelectedProcessName(), std::nullopt);
        QVERIFY(apps->pane()->isVisibleTo(apps));
        QCOMPARE(apps->pane()->nameLabel()->text(), QStringLiteral("my app"));
        QTest::qWait(20);
        MainQueue::runPending();
        QCOMPARE(settingsWindows(*m_app), QList<SettingsWindow *>{window});
        // Still selected once the registration's write has been pruned against.
        QTest::qWait(150);
        QCOMPARE(apps->selection(), QSet<QString>{"my app"});
    }

    // An alert can stay on screen longer than the tile window that raised it, so its action has to
    // work after the AppModel is gone.
    void theAlertButtonAfterItsTileWindowClosed() {
        GeneralPreferences general = m_f->store->generalStorage();
        general.maximumRows = 1;
        m_f->store->setGeneral(general);
        auto model = std::make_unique<AppModel>();
        model->setShouldUpdate(false);
        model->setProcessName(QStringLiteral("Crowded"));
        model->setPreferences(m_f->store.get());
        model->setAlertQueue(&m_f->queue);
        model->loadTiles();
        QCOMPARE(model->allTiles().size(), 1);
        // The model already has one tile and the limit is one row, so a tile below it would need a
        // second row. The attempt puts an alert in the queue.
        model->addTile(TilePosition::below(model->allTiles().constFirst().get()));
        QCOMPARE(m_f->queue.alerts().size(), 1);
        // Held by value, so the action can still be run after the model has been destroyed.
        const Alert alert = m_f->queue.alerts().constFirst();

        model.reset();
        // A tab other than General shows that the action opens the window where the store points
        // and does not fall back to the first tab.
        m_f->store->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        alert.runAction(0);
        QTRY_COMPARE(settingsWindows(*m_app).size(), 1);
        QCOMPARE(settingsWindows(*m_app).constFirst()->tabs()->currentIndex(),
                 PreferencesTab::automaticTiles);
        QCOMPARE(m_f->store->preferencesSelectedTab(), PreferencesTab::automaticTiles);
    }

private:
    // Declared before m_app, so implicit destruction would also remove the app before the store it
    // points to.
    std::unique_ptr<SettingsFixture> m_f;
    std::unique_ptr<TileApp> m_app;
};

QTEST_MAIN(SettingsWindowTest)
#include "settingswindow_test.moc"
