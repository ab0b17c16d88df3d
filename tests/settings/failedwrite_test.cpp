// A settings file that cannot be written (a folder stands where it should be, which holds for
// root too): each control goes back to what is stored, the store keeps serving the stored
// value, and the user is told once, with the folder named.
#include "settings/appsettingsview.h"
#include "settings/appsview.h"
#include "settings/automaticview.h"
#include "settings/grouprow.h"
#include "settings/groupslistview.h"
#include "settings/preferencescolorbutton.h"
#include "settings/settingstestsupport.h"
#include "storage/preferencestab.h"
#include "uikit/symbolbutton.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMenu>

namespace {

// The control a row works on. The same value selects both the click and the check that follows, so
// a new control needs a case in both switches.
enum class Control { groupToggle, appToggle, colorSwatch, forgetApp, generalToggle };

// Makes the settings file of `key` unwritable: a folder with something in it stands in its
// place, which an atomic rename cannot replace.
void blockFile(const SettingsFixture &f, const QString &key) {
    // Removing the file must succeed, so it has to exist already. The test therefore blocks it
    // only after loading the store and opening the window.
    const QString file = f.settingsFile(key);
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file + QStringLiteral("/held")));
}

} // namespace

Q_DECLARE_METATYPE(Control)

class FailedWriteTest final : public QObject {
    Q_OBJECT

private slots:
    void theControlShowsWhatIsStored_data() {
        // The three columns belong together: key has to name the settings file that the control
        // writes, and tab the page it is on. With another file blocked, the click would simply be
        // saved.
        QTest::addColumn<Control>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("tab");
        QTest::newRow("an automatic-tiles group")
            << Control::groupToggle << "enabledAutoCaptures" << PreferencesTab::automaticTiles;
        QTest::newRow("an app's automatic tiles")
            << Control::appToggle << "apps" << PreferencesTab::appsSettings;
        QTest::newRow("an app's colour")
            << Control::colorSwatch << "apps" << PreferencesTab::appsSettings;
        QTest::newRow("forgetting an app without a layout")
            << Control::forgetApp << "apps" << PreferencesTab::appsSettings;
        QTest::newRow("a general toggle")
            << Control::generalToggle << "general" << PreferencesTab::general;
    }

    void theControlShowsWhatIsStored() {
        QFETCH(Control, control);
        QFETCH(QString, key);
        QFETCH(int, tab);

        SettingsFixture f;
        // Seeded for every row, as the checks for the app controls rely on it: one app, automatic
        // tiles on, no colour.
        f.seed(QStringLiteral("apps"),
               QJsonArray{QJsonObject{{"processName", "Mail"}, {"useAutoCaptureGroups", true}}});
        f.load();
        f.store->setPreferencesSelectedTab(tab);
        // Selects Mail in the Apps tab, so that the pane is bound to it and its controls have an
        // entry to change.
        f.store->setPreferencesSelectedProcessName(QStringLiteral("Mail"));
        f.open();
        // No alert may be waiting before the file is blocked, or the count at the end would not
        // belong to the failed writes.
        QCOMPARE(f.queue.alerts().size(), 0);
        blockFile(f, key);

        AppSettingsView *pane = f.window->appsView()->pane();
        const QString firstGroup = CaptureGroups::builtIn().constFirst().id;
        // Read before any click, as it is the state that both the check box and the store must
        // still have afterwards.
        const bool groupWasOn = f.store->autoCapture().constFirst().isEnabled;
        // Compares the control and the store separately, since a box that went back while the
        // store kept the new value would be as wrong as the reverse. A failed check returns from
        // the lambda only.
        const auto showsWhatIsStored = [&] {
            switch (control) {
            case Control::groupToggle:
                QCOMPARE(f.control(firstGroup + QStringLiteral("/isEnabled"))->isChecked(),
                         groupWasOn);
                QCOMPARE(f.store->autoCapture().constFirst().isEnabled, groupWasOn);
                break;
            case Control::appToggle:
                QVERIFY(pane->autoGroupsToggle()->isChecked());
                QVERIFY(f.store->appSettings(QStringLiteral("Mail"))->useAutoCaptureGroups);
                break;
            case Control::colorSwatch:
                QVERIFY(!pane->swatches().at(2)->isSelected());
                QVERIFY(!pane->clearButton()->isVisibleTo(pane));
                QCOMPARE(f.store->appSettings(QStringLiteral("Mail"))->defaultTileColor,
                         std::nullopt);
                break;
            case Control::forgetApp:
                // The row, the stored entry and the pane must all survive, because forgetting the
                // app could not be saved.
                QCOMPARE(f.window->appsView()->list()->model()->rowCount(), 1);
                QVERIFY(f.store->appSettings(QStringLiteral("Mail")));
                QVERIFY(pane->isVisibleTo(f.window->appsView()));
                break;
            case Control::generalToggle:
                QVERIFY(f.control(QStringLiteral("ShowDefaultTile"))->isChecked());
                QVERIFY(f.store->general().showDefaultTile);
                break;
            }
        };
        // Twice: the second failure says nothing more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The click switches the control first and the write fails after that, so the control
            // has to be set back. If the first attempt left it switched, the second would start
            // from the wrong state.
            const QByteArray printed = captureStdout([&] {
                switch (control) {
                case Control::groupToggle:
                    f.control(firstGroup + QStringLiteral("/isEnabled"))->click();
                    break;
                case Control::appToggle:
                    pane->autoGroupsToggle()->click();
                    break;
                case Control::colorSwatch:
                    pane->swatches().at(2)->click();
                    break;
                case Control::forgetApp: {
                    AppsView *apps = f.window->appsView();
                    // Fills the menu without opening it. The action is looked up anew in each
                    // attempt, as the rebuild may have replaced the earlier one.
                    apps->rebuildDeleteMenu();
                    QAction *all = apps->deleteMenu()->findChild<QAction *>(
                        QStringLiteral("DeleteForAllApps"));
                    QVERIFY(all);
                    all->trigger();
                    break;
                }
                case Control::generalToggle:
                    f.control(QStringLiteral("ShowDefaultTile"))->click();
                    break;
                }
            });
            // Each failed write prints one line, the second as well. It is the alert that is not
            // repeated.
            QVERIFY2(printed.count('\n') == 1, printed.constData());
            showsWhatIsStored();
            // Leaves the test after a failure inside one of the lambdas, which could not end the
            // test themselves.
            if (QTest::currentTestFailed()) {
                return;
            }
        }

        // Two failed writes have led to a single alert, and its message names the storage folder
        // so that the user can find the place.
        QCOMPARE(f.queue.alerts().size(), 1);
        const Alert &alert = f.queue.alerts().constFirst();
        QCOMPARE(alert.title(), QStringLiteral("Settings cannot be saved"));
        QVERIFY2(alert.message().contains(f.home.storage()), qPrintable(alert.message()));
        QCOMPARE(alert.buttonTitles(), QStringList{"OK"});
    }
};

// The test opens real windows, so it needs the full application object that this macro creates.
QTEST_MAIN(FailedWriteTest)
#include "failedwrite_test.moc"
