/*
 * Drives the Apps tab through real clicks and checks three things against each other: the stored
 * apps, the rows of the list and the pane for one app. Most tests seed the apps, open the window
 * with openApps, act on the view and then read back both the file contents and the widgets. The
 * selection is kept by name and can hold names that have no row, so it is checked separately from
 * the list. A write of the apps reaches the rows and the pane at once, while pruning of the
 * selection follows later and has to be waited for.
 */
#include "engine/appmodel.h"
#include "settings/appsettingsview.h"
#include "settings/appsview.h"
#include "settings/preferencescolorbutton.h"
#include "settings/settingstestsupport.h"
#include "storage/appfilesystem.h"
#include "storage/localizedformat.h"
#include "storage/preferencestab.h"
#include "uikit/symbolbutton.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>

namespace {

// Builds a stored entry. The fixed lastUsed lets thePaneEditsItsAppOnly compare whole entries and
// so notice a change to a field it did not edit. Without a colour the key is left out, which is
// also how a cleared colour is expected to be stored.
QJsonObject app(const QString &name, std::optional<QString> color = std::nullopt) {
    QJsonObject entry{{"processName", name}, {"useAutoCaptureGroups", true}};
    if (color) {
        entry[QStringLiteral("defaultTileColor")] = *color;
    }
    entry[QStringLiteral("lastUsed")] = 690000000.0;
    return entry;
}

// Reads the names back from the stored JSON and not from the view, so that a test can tell a
// missing write from a list that was not refreshed.
QStringList storedNames(const SettingsFixture &f) {
    QStringList names;
    for (const QJsonValue &entry : f.stored(QStringLiteral("apps")).toArray()) {
        names.append(entry[QStringLiteral("processName")].toString());
    }
    return names;
}

// Takes the displayed text of each row in order, so the result also shows the order of the list.
QStringList rowNames(AppsView *view) {
    QStringList names;
    QAbstractItemModel *model = view->list()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        names.append(model->index(row, 0).data().toString());
    }
    return names;
}

// Clicks the row of `name`, with Ctrl to add it to the selection.
void clickRow(AppsView *view, const QString &name, Qt::KeyboardModifiers modifiers = {}) {
    // A name without a row gives -1 and fails here. The failed check returns from this helper
    // only, and the calling test runs on, already marked as failed.
    const int row = int(rowNames(view).indexOf(name));
    QVERIFY(row >= 0);
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // list itself.
    const QRect rect = view->list()->visualRect(view->list()->model()->index(row, 0));
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// Opens the delete menu and names its items.
QStringList deleteItems(AppsView *view) {
    // The items are read while the menu is open, and the menu is hidden again so that no popup is
    // left over the next click.
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    QStringList names;
    for (QAction *action : view->deleteMenu()->actions()) {
        names.append(action->objectName());
    }
    view->deleteMenu()->hide();
    return names;
}

// The item of the delete menu as it opens.
QAction *deleteItem(AppsView *view, const QString &item) {
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    // Gives null when the menu does not offer the item. Callers trigger the action after the menu
    // has been hidden, so the items have to outlive its closing.
    QAction *action = view->deleteMenu()->findChild<QAction *>(item);
    view->deleteMenu()->hide();
    return action;
}

void chooseDelete(AppsView *view, const QString &item) {
    QAction *action = deleteItem(view, item);
    QVERIFY(action);
    action->trigger();
}

// Asks whether the pane would show if the view did, so the answer does not depend on the window
// being on screen.
bool paneShown(AppsView *view) {
    return view->pane()->isVisibleTo(view);
}

} // namespace

class AppsViewTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and cleanup after it, so store, window and
    // seeds are not shared between tests.
    void init() { m_f = std::make_unique<SettingsFixture>(); }
    void cleanup() { m_f.reset(); }

    void severalSelectedAreCountedAndForgottenTogether() {
        // Mail is the one app given a layout file, so that forgetting it can be seen to delete the
        // file as well.
        const QString mail = writeLayout(QStringLiteral("Mail"));
        m_f->seed(QStringLiteral("apps"),
                  QJsonArray{app("Mail"), app("/var/log/syslog"), app("Editor")});
        AppsView *view = openApps();
        QCOMPARE(rowNames(view), (QStringList{"Mail", "/var/log/syslog", "Editor"}));
        clickRow(view, QStringLiteral("Mail"));
        QVERIFY(paneShown(view));
        clickRow(view, QStringLiteral("Editor"), Qt::ControlModifier);
        QCOMPARE(view->selection(), (QSet<QString>{"Mail", "Editor"}));
        QCOMPARE(view->countLabel()->text(), selectedCountText(2));
        QVERIFY(!paneShown(view));
        // With two of three apps selected both items are offered: one for the selection, one for
        // all stored apps.
        QCOMPARE(deleteItems(view), (QStringList{"DeleteForSelectedApps", "DeleteForAllApps"}));

        chooseDelete(view, QStringLiteral("DeleteForSelectedApps"));
        QCOMPARE(storedNames(*m_f), QStringList{"/var/log/syslog"});
        QCOMPARE(rowNames(view), QStringList{"/var/log/syslog"});
        QVERIFY(!QFileInfo::exists(mail));
        // The forgotten names stay selected, and counted, until pruning.
        QCOMPARE(view->selection(), (QSet<QString>{"Mail", "Editor"}));
        QCOMPARE(view->countLabel()->text(), selectedCountText(2));
        // Pruning runs from the event loop some time after the write, so this waits for it. The
        // checks above must come first, with no event processing in between, or they could already
        // see the pruned selection.
        QTRY_VERIFY(view->selection().isEmpty());
        QCOMPARE(view->countLabel()->text(), selectedCountText(0));
    }

    void forgettingAllApps() {
        m_f->seed(QStringLiteral("apps"), QJsonArray{app("Mail"), app("Editor")});
        AppsView *view = openApps();
        // The symbol is at full opacity while apps are stored and, as checked below, at 0.33 once
        // none are, even if forgotten names are still selected.
        QCOMPARE(view->deleteButton()->symbolOpacity(), 1.0);
        QCOMPARE(deleteItems(view), QStringList{"DeleteForAllApps"});
        clickRow(view, QStringLiteral("Editor"));
        chooseDelete(view, QStringLiteral("DeleteForAllApps"));
        // Forgetting every app stores an empty array. The value does not disappear.
        QCOMPARE(f().stored(QStringLiteral("apps")), QJsonValue(QJsonArray{}));
        QVERIFY(rowNames(view).isEmpty());
        QVERIFY(!paneShown(view));
        QCOMPARE(view->deleteButton()->symbolOpacity(), 0.33);
        // Still selected until pruning: only the selected item is offered.
        QCOMPARE(deleteItems(view), QStringList{"DeleteForSelectedApps"});
        QTRY_VERIFY(view->selection().isEmpty());
        // With nothing stored and nothing selected, neither item is left to offer.
        QVERIFY(deleteItems(view).isEmpty());
    }

    void pruningWaitsForTheQuietAfterTheLastWrite() {
        m_f->seed(QStringLiteral("apps"), QJsonArray{app("Mail"), app("Editor")});
        AppsView *view = openApps();
        view->setSelection({"Mail", "Editor", "Gone"});
        // Names that are stored stay; the others go once the apps were written.
        QTest::qWait(150);
        // No write has happened yet, so even Gone is still selected: selecting an unknown name
        // does not start pruning by itself.
        QCOMPARE(view->selection().size(), 3);
        QList<AppSettings> apps = m_f->store->apps();
        // Removes Mail. Right after the write all three names are still selected; later Mail goes
        // because it was just removed and Gone because it was never stored, which leaves Editor.
        apps.removeFirst();
        m_f->store->setApps(apps);
        QCOMPARE(view->selection().size(), 3);
        QTRY_COMPARE(view->selection(), QSet<QString>{"Editor"});
        QVERIFY(paneShown(view));
    }

    void aRequestForAnAppNotYetStored() {
        m_f->seed(QStringLiteral("apps"), QJsonArray{app("Mail")});
        AppsView *view = openApps();
        clickRow(view, QStringLiteral("Mail"));
        m_f->store->requestSettingsWindow(PreferencesTab::appsSettings, QStringLiteral("New"));
        QCOMPARE(view->selection(), QSet<QString>{"New"});
        // The view takes the request as it arrives and resets it, so that the same name can be
        // requested again as a change.
        QCOMPARE(m_f->store->preferencesSelectedProcessName(), std::nullopt);
        QCOMPARE(view->countLabel()->text(), selectedCountText(1));
        QVERIFY(!paneShown(view));
        // New counts as selected in the view although no row can show it. The list's own selection
        // is therefore empty, and Mail's row must have been deselected.
        QVERIFY(view->list()->selectionModel()->selectedIndexes().isEmpty());

        QList<AppSettings> apps = m_f->store->apps();
        apps.append(AppSettings(QStringLiteral("New")));
        m_f->store->setApps(apps);
        // The name was already selected, so the pane binds as soon as the entry exists, without
        // another click or request.
        QVERIFY(paneShown(view));
        QCOMPARE(view->pane()->nameLabel()->text(), QStringLiteral("New"));
        // Pruning keeps it, now that it is stored.
        QTest::qWait(150);
        QCOMPARE(view->selection(), QSet<QString>{"New"});
    }

    void aRequestForTheSelectedNameIsStillTaken() {
        m_f->seed(QStringLiteral("apps"), QJsonArray{app("Mail")});
        AppsView *view = openApps();
        clickRow(view, QStringLiteral("Mail"));
        QSignalSpy requests(m_f->store.get(),
                            &PreferencesModel::preferencesSelectedProcessNameChanged);
        m_f->store->setPreferencesSelectedProcessName(QStringLiteral("Mail"));
        QCOMPARE(view->selection(), QSet<QString>{"Mail"});
        // One signal comes from setting the request to Mail and one from its reset to no value. A
        // request ignored because Mail is already selected would give one signal and stay pending.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(m_f->store->preferencesSelectedProcessName(), std::nullopt);
    }

    void showingTheTabAsksForTheNewestWindowsApp() {
        m_f->seed(QStringLiteral("apps"), QJsonArray{app("Mail"), app("Editor")});
        m_f->load();
        // No tile window's controller is made: the tab hears of the app only from its set-up.
        AppModel elsewhere;
        elsewhere.setProcessName(QStringLiteral("Mail"));
        QString current = QStringLiteral("Unstored");
        int asked = 0;
        // The lambda captures by reference, so assigning current later changes the answer to the
        // next question, and asked counts the questions.
        m_f->open(nullptr, [&] {
            ++asked;
            return current;
        });
        AppsView *view = m_f->window->appsView();
        // Opening the window on another tab does not ask for the newest window's app; switching to
        // the Apps tab does.
        QCOMPARE(asked, 0);
        // The newest window's app is not stored: nothing is preselected.
        m_f->window->tabs()->setCurrentIndex(PreferencesTab::appsSettings);
        QCOMPARE(asked, 1);
        QVERIFY(view->selection().isEmpty());
        // Leaves the tab so that the later switch back is a real change of index, as setting the
        // current index again signals nothing.
        m_f->window->tabs()->setCurrentIndex(PreferencesTab::general);

        current = QStringLiteral("Editor");
        view->setSelection({"Mail"});
        m_f->window->tabs()->setCurrentIndex(PreferencesTab::appsSettings);
        QCOMPARE(asked, 2);
        // The selection is replaced, not extended: Mail was selected before and is gone.
        QCOMPARE(view->selection(), QSet<QString>{"Editor"});
        QVERIFY(paneShown(view));
    }

    void thePaneEditsItsAppOnly() {
        m_f->seed(QStringLiteral("apps"), QJsonArray{app("Mail"), app("Editor", "blue")});
        AppsView *view = openApps();
        clickRow(view, QStringLiteral("Mail"));
        AppSettingsView *pane = view->pane();
        QCOMPARE(pane->nameLabel()->text(), QStringLiteral("Mail"));
        // No colour: nothing drawn as chosen and no clear button.
        for (PreferencesColorButton *swatch : pane->swatches()) {
            QVERIFY(!swatch->isSelected());
            QCOMPARE(swatch->backgroundColor().alpha(), 0);
            QVERIFY(!swatch->hasShadows());
        }
        QVERIFY(!pane->clearButton()->isVisibleTo(pane));

        // Counts writes over the whole test, so choosing the same colour again raises the count
        // from 1 to 2 even though the stored contents stay equal.
        QSignalSpy writes(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        QTest::mouseClick(pane->swatches().at(4), Qt::LeftButton);
        QCOMPARE(writesOf(writes, QStringLiteral("apps")), 1);
        // The swatch at position 4 stands for teal. Editor's blue is in the expected value too, so
        // an edit that reached the wrong entry would fail.
        QJsonObject mail = app("Mail", "teal");
        QCOMPARE(f().stored(QStringLiteral("apps")),
                 QJsonValue(QJsonArray{mail, app("Editor", "blue")}));
        QList<bool> selected;
        for (PreferencesColorButton *swatch : pane->swatches()) {
            selected.append(swatch->isSelected());
        }
        QCOMPARE(selected, (QList<bool>{false, false, false, false, true, false}));
        QVERIFY(pane->swatches().at(4)->hasShadows());
        QVERIFY(pane->clearButton()->isVisibleTo(pane));
        // The chosen colour again stays chosen and is stored again.
        QTest::mouseClick(pane->swatches().at(4), Qt::LeftButton);
        QCOMPARE(writesOf(writes, QStringLiteral("apps")), 2);
        QVERIFY(pane->swatches().at(4)->isSelected());

        QTest::mouseClick(pane->autoGroupsToggle(), Qt::LeftButton, {},
                          pane->autoGroupsToggle()->rect().center());
        // The expected entry is carried on from step to step, so this comparison also shows that
        // the toggle kept the teal stored before.
        mail[QStringLiteral("useAutoCaptureGroups")] = false;
        QCOMPARE(f().stored(QStringLiteral("apps")),
                 QJsonValue(QJsonArray{mail, app("Editor", "blue")}));

        QTest::mouseClick(pane->clearButton(), Qt::LeftButton);
        // Clearing removes the key altogether instead of storing an empty colour.
        mail.remove(QStringLiteral("defaultTileColor"));
        QCOMPARE(f().stored(QStringLiteral("apps")),
                 QJsonValue(QJsonArray{mail, app("Editor", "blue")}));
        QVERIFY(!pane->clearButton()->isVisibleTo(pane));
        for (PreferencesColorButton *swatch : pane->swatches()) {
            QVERIFY(!swatch->isSelected());
        }
    }

    void aLayoutThatCannotBeDeletedKeepsItsApp() {
        // A folder where the layout file would be cannot be removed as a file, for root too.
        const QString stuck = writeLayout(QStringLiteral("Stuck"));
        // writeLayout serves here for the path. The file it wrote has to go before a folder of the
        // same name can be made.
        QVERIFY(QFile::remove(stuck));
        QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside")));
        m_f->seed(QStringLiteral("apps"), QJsonArray{app("Stuck"), app("Mail")});
        AppsView *view = openApps();
        // The item is fetched before the capture starts, so that the captured output comes from
        // the trigger alone.
        QAction *all = deleteItem(view, QStringLiteral("DeleteForAllApps"));
        QVERIFY(all);
        const QByteArray printed = captureStdout([&] { all->trigger(); });
        QVERIFY2(printed.contains("Stuck"), printed.constData());
        // One line for Stuck and none for Mail: an app that has no layout file is forgotten
        // without a message.
        QVERIFY2(printed.count('\n') == 1, printed.constData());

        // Each app is handled on its own. The failure keeps Stuck with its row, while Mail is
        // still forgotten.
        QCOMPARE(storedNames(*m_f), QStringList{"Stuck"});
        QCOMPARE(rowNames(view), QStringList{"Stuck"});
        QVERIFY(QFileInfo::exists(stuck));
    }

private:
    SettingsFixture &f() { return *m_f; }

    // A saved layout for `name`, where the store looks for it.
    QString writeLayout(const QString &name) {
        const auto path =
            AppFileSystem().path(AppFileSystem::fileName(name), AppFileSystem::Folder::persisted);
        writeFile(*path, "{}");
        return *path;
    }

    // Loads the store unless a test has done so already; seeds have to be in place by then. The
    // tab is chosen before the window opens, so the window starts on the Apps tab.
    AppsView *openApps() {
        if (!m_f->store) {
            m_f->load();
        }
        m_f->store->setPreferencesSelectedTab(PreferencesTab::appsSettings);
        m_f->open();
        return m_f->window->appsView();
    }

    std::unique_ptr<SettingsFixture> m_f;
};

QTEST_MAIN(AppsViewTest)
#include "appsview_test.moc"
