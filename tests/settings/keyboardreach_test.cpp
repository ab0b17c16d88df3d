// Every control of the settings window, reached with Tab alone, drawn with a focus mark while
// it has the focus, and worked with the keys a keyboard user has.
#include "settings/appsview.h"
#include "settings/settingstestsupport.h"
#include "storage/preferencestab.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>

namespace {

// What a key on the control must change.
enum class Effect { generalField, enabledGroups, storedApps, selection, tab, forgetMenu };

// Picks the part of the settings files that a key press should alter. Selection and tab changes
// are judged on the widgets, so for them the result is a null value.
QJsonValue storedValue(const SettingsFixture &f, Effect effect, const QString &field) {
    switch (effect) {
    case Effect::generalField:
        return f.storedGeneral().value(field);
    case Effect::enabledGroups:
        return f.stored(QStringLiteral("enabledAutoCaptures"));
    case Effect::storedApps:
    case Effect::forgetMenu:
        return f.stored(QStringLiteral("apps"));
    case Effect::selection:
    case Effect::tab:
        break;
    }
    return {};
}

// A null widget gets a readable placeholder, which then appears in the message of a failed
// comparison.
QString nameOf(const QWidget *widget) {
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

} // namespace

// Registers the enum with Qt's meta-type system, through which addColumn() and QFETCH pass the
// value.
Q_DECLARE_METATYPE(Effect)

class KeyboardReachTest final : public QObject {
    Q_OBJECT

private slots:
    // One row per control, named after the control. The expected focus order comes from
    // tabOrder(), so a control added to the window needs an entry in both places.
    void everyControl_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<Effect>("effect");
        // The general field for `generalField`.
        QTest::addColumn<QString>("field");

        const auto row = [](int tab, const QString &control, Qt::Key key, Effect effect,
                            const QString &field = {}) {
            QTest::newRow(qPrintable(control)) << tab << control << int(key) << effect << field;
        };
        const int general = PreferencesTab::general;
        // qt_tabwidget_tabbar is the object name QTabWidget gives its own tab bar.
        row(general, "qt_tabwidget_tabbar", Qt::Key_Right, Effect::tab);
        row(general, "DisplayOnTop", Qt::Key_Space, Effect::generalField, "showOnTop");
        row(general, "ReopenOnTop", Qt::Key_Space, Effect::generalField, "focusReopenedWindow");
        row(general, "ShowDefaultTile", Qt::Key_Space, Effect::generalField, "showDefaultTile");
        row(general, "PersistEachAppLayout", Qt::Key_Space, Effect::generalField,
            "persistTilesPerApp");
        row(general, "MaximumRowsControl", Qt::Key_Up, Effect::generalField, "maximumRows");
        row(general, "MaximumColumnsControl", Qt::Key_Up, Effect::generalField, "maximumColumns");

        const int features = PreferencesTab::features;
        row(features, "EnableSignposts", Qt::Key_Space, Effect::generalField, "enableSignpostData");
        row(features, "ShowSimulatorApps", Qt::Key_Space, Effect::generalField,
            "displaySimulatorApps");

        const int automatic = PreferencesTab::automaticTiles;
        // The fixture loads the store with these same built-in groups by default, so rows and
        // checkboxes come from one list.
        for (const AutoCaptureGroup &group : CaptureGroups::builtIn()) {
            row(automatic, group.id + QStringLiteral("/isEnabled"), Qt::Key_Space,
                Effect::enabledGroups);
        }
        row(automatic, "IgnoreLogsNoSubsystem", Qt::Key_Space, Effect::generalField,
            "ignoreLogsWithNoSubsystem");

        const int apps = PreferencesTab::appsSettings;
        row(apps, "deleteMenu", Qt::Key_Space, Effect::forgetMenu);
        row(apps, "apps", Qt::Key_Down, Effect::selection);
        row(apps, "UseAutoGroups", Qt::Key_Space, Effect::storedApps);
        for (const TileColor color : TileColors::allCases) {
            row(apps, TileColors::rawValue(color), Qt::Key_Space, Effect::storedApps);
        }
        row(apps, "clearColor", Qt::Key_Return, Effect::storedApps);
    }

    // Runs in four stages: walk the whole tab with the Tab key, check that the control looks
    // different with focus, press its key, then check the effect. The walk is repeated for every
    // row, since it is also what finds the target widget.
    void everyControl() {
        QFETCH(int, tab);
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(Effect, effect);
        QFETCH(QString, field);

        SettingsFixture f;
        // Mail has a colour, which gives clearColor something to clear. The second app gives the
        // list another row and leaves one record behind when Mail is forgotten.
        f.seed(QStringLiteral("apps"),
               QJsonArray{QJsonObject{{"processName", "Mail"},
                                      {"useAutoCaptureGroups", true},
                                      {"defaultTileColor", "blue"}},
                          QJsonObject{{"processName", "Editor"}, {"useAutoCaptureGroups", true}}});
        f.load();
        // Tab and app are both requested before the window is opened, so it comes up on that page
        // with Mail selected and the controls for an app available.
        f.store->setPreferencesSelectedTab(tab);
        f.store->setPreferencesSelectedProcessName(QStringLiteral("Mail"));
        SettingsWindow *window = f.open();
        window->activateWindow();
        // Keyboard focus belongs to the active window. Without this wait focusWidget() could still
        // be null when the first key is sent.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTabBar *bar = window->tabs()->tabBar();
        bar->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), bar);

        // Tab alone goes round every control of the tab, in the order of the table.
        QStringList chain{nameOf(bar)};
        QWidget *target = control == nameOf(bar) ? bar : nullptr;
        QImage marked;
        // The cap ends the walk if focus never returns to the tab bar; the order comparison below
        // then fails instead of the test hanging. It must stay above the number of controls on the
        // fullest tab.
        for (int presses = 0; presses < 40; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            if (focused == bar) {
                break;
            }
            chain.append(nameOf(focused));
            if (nameOf(focused) == control) {
                target = focused;
                // Grabs the parent and not the control alone, so a focus mark painted just outside
                // the control's own rectangle is in the picture too.
                marked = focused->parentWidget()->grab().toImage();
            }
        }
        // Catches controls that are skipped, unexpected or out of order, even when the row's own
        // control was reached.
        QCOMPARE(chain.join(QLatin1Char(' ')), tabOrder(tab).join(QLatin1Char(' ')));
        QVERIFY2(target, qPrintable(control));

        // Its focus mark: the control looks different once the focus has moved on.
        if (target != bar) {
            // The tab bar is left out of this check because it is where the focus is moved for the
            // comparison, and no picture of it was taken during the walk.
            bar->setFocus(Qt::TabFocusReason);
            QVERIFY2(target->parentWidget()->grab().toImage() != marked, qPrintable(control));
        }
        target->setFocus(Qt::TabFocusReason);

        AppsView *appsView = window->appsView();
        // Read after the last focus change, so a difference found later can only come from the key
        // press.
        const QJsonValue before = storedValue(f, effect, field);
        const QSet<QString> selectionBefore = appsView->selection();
        QSignalSpy writes(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        QTest::keyClick(target, Qt::Key(key));
        switch (effect) {
        case Effect::generalField: {
            const QJsonValue after = storedValue(f, effect, field);
            if (before.isBool()) {
                QCOMPARE(after.toBool(), !before.toBool());
            } else {
                // Numbers must rise by exactly one, for example 3 to 4 for the default row count.
                // This needs a default below the upper bound.
                QCOMPARE(after.toInteger(), before.toInteger() + 1);
            }
            break;
        }
        case Effect::enabledGroups:
            // Polled rather than compared at once, so a write that goes through the event loop
            // still counts.
            QTRY_VERIFY(storedValue(f, effect, field) != before);
            break;
        case Effect::storedApps:
            // The swatch of the colour already chosen stores it again.
            QTRY_COMPARE(writesOf(writes, QStringLiteral("apps")), 1);
            // After the colour is cleared the focus must rest on the swatch named indigo, so a
            // keyboard user can carry on from there.
            if (control == u"clearColor") {
                QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("indigo"));
            }
            break;
        case Effect::selection:
            QVERIFY(appsView->selection() != selectionBefore);
            break;
        case Effect::tab:
            // The row for the tab bar uses General, which has a tab to its right for the arrow key
            // to move to.
            QCOMPARE(window->tabs()->currentIndex(), tab + 1);
            break;
        case Effect::forgetMenu: {
            QMenu *menu = appsView->deleteMenu();
            QTRY_VERIFY(menu->isVisible());
            // The menu must open with an entry already active, so that Return works without
            // pressing an arrow key first.
            QVERIFY(menu->activeAction());
            QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("DeleteForSelectedApps"));
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_VERIFY(!menu->isVisible());
            // Two apps were seeded; forgetting the selected one leaves one.
            QCOMPARE(storedValue(f, effect, field).toArray().size(), 1);
            break;
        }
        }
    }

private:
    // The object names of the controls of `tab`, in the order Tab reaches them, starting at
    // the tab bar.
    static QStringList tabOrder(int tab) {
        // The tab bar leads on every tab because the walk starts there and records its name before
        // the first key press.
        QStringList order{QStringLiteral("qt_tabwidget_tabbar")};
        switch (tab) {
        case PreferencesTab::general:
            order << "DisplayOnTop"
                  << "ReopenOnTop"
                  << "ShowDefaultTile"
                  << "PersistEachAppLayout"
                  << "MaximumRowsControl"
                  << "MaximumColumnsControl";
            break;
        case PreferencesTab::features:
            order << "EnableSignposts"
                  << "ShowSimulatorApps";
            break;
        case PreferencesTab::automaticTiles:
            // The checkboxes are expected in the order in which the built-in groups are listed, so
            // reordering that list moves both the rows and this expectation.
            for (const AutoCaptureGroup &group : CaptureGroups::builtIn()) {
                order << group.id + QStringLiteral("/isEnabled");
            }
            order << "IgnoreLogsNoSubsystem";
            break;
        case PreferencesTab::appsSettings:
            order << "deleteMenu"
                  << "apps"
                  << "UseAutoGroups";
            for (const TileColor color : TileColors::allCases) {
                order << TileColors::rawValue(color);
            }
            order << "clearColor";
            break;
        default:
            break;
        }
        return order;
    }
};

QTEST_MAIN(KeyboardReachTest)
#include "keyboardreach_test.moc"
