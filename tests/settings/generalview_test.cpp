/*
 * Clicks the checkboxes and the row and column steppers of the settings window and checks the
 * outcome in three places: the JSON record on disk, the loaded store and the widgets. The tests
 * keep one order: seed files if needed, load the store, then open the window over it. Records are
 * compared whole, so a click that also altered a neighbouring field fails. Writes are counted by
 * spying on the shared DiskStoredChannel, whose signal carries the key written. Further tests
 * cover values outside the steppers' range, very long numbers, the on-top flag of open tile
 * windows and writes that fail.
 */
#include "settings/generalview.h"
#include "settings/limitcontrol.h"
#include "settings/settingstestsupport.h"
#include "shell/tileapp.h"
#include "storage/localizable.h"
#include "storage/openwindows.h"
#include "storage/preferencestab.h"

#include <QLabel>
#include <QStandardPaths>
#include <QToolButton>
#include <QWindow>

#include <limits>
#include <unistd.h>

namespace {

// The stored record with one key flipped, as a whole-record write leaves it.
QJsonObject flipped(QJsonObject record, const QString &key) {
    // A missing key reads as false through toBool(), so flipping it stores true. The record is a
    // by-value copy, which leaves the caller's expectation untouched.
    record[key] = !record.value(key).toBool();
    return record;
}

// Goes through the production encoder, so the expected keys follow GeneralPreferences instead of a
// second list kept here.
QJsonObject defaultRecord() {
    return GeneralPreferences().encode().toObject();
}

// Reads the flag kept by the widget. The native window has flags of its own, which the test
// compares separately through QWindow.
bool onTop(const QWidget *window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// One instance can watch several widgets and adds them into a single total, so a count of zero
// means that none of them was hidden.
class HideCounter final : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *watched, QEvent *event) override {
        count += event->type() == QEvent::Hide ? 1 : 0;
        // The base filter returns false, which lets the event go on to the widget. Returning true
        // would swallow the hide and change what is being observed.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Qt Test pairs each slot ending in _data with the test of the same name and runs that test once
// per row. The fixture is local to the test body, so one row never sees the files of another.
class GeneralViewTest final : public QObject {
    Q_OBJECT

private slots:
    // `control` is both the object name of the checkbox and its localisation key, while `field` is
    // the JSON key it writes. The two often differ: ReopenOnTop writes focusReopenedWindow.
    void eachToggleChangesItsOwnField_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::newRow("DisplayOnTop") << PreferencesTab::general << "DisplayOnTop"
                                      << "showOnTop";
        QTest::newRow("ReopenOnTop") << PreferencesTab::general << "ReopenOnTop"
                                     << "focusReopenedWindow";
        QTest::newRow("ShowDefaultTile") << PreferencesTab::general << "ShowDefaultTile"
                                         << "showDefaultTile";
        QTest::newRow("PersistEachAppLayout") << PreferencesTab::general << "PersistEachAppLayout"
                                              << "persistTilesPerApp";
        QTest::newRow("EnableSignposts") << PreferencesTab::features << "EnableSignposts"
                                         << "enableSignpostData";
        QTest::newRow("ShowSimulatorApps") << PreferencesTab::features << "ShowSimulatorApps"
                                           << "displaySimulatorApps";
        QTest::newRow("IgnoreLogsNoSubsystem")
            << PreferencesTab::automaticTiles << "IgnoreLogsNoSubsystem"
            << "ignoreLogsWithNoSubsystem";
    }

    // Clicks twice and compares the whole record after each click, so switching on and switching
    // off are both covered whatever the field's default is.
    void eachToggleChangesItsOwnField() {
        QFETCH(int, tab);
        QFETCH(QString, control);
        QFETCH(QString, field);
        SettingsFixture f;
        // A record whose other fields differ from the defaults, so a write that rebuilt them
        // from defaults would show.
        QJsonObject before = defaultRecord();
        before[QStringLiteral("maximumRows")] = 7;
        before[QStringLiteral("ignoredAutoCaptureHeadlines")] = QJsonArray{QStringLiteral("x")};
        f.seed(QStringLiteral("general"), before);
        // Requesting the tab before the window exists puts the box on the visible page, where a
        // simulated click can reach it.
        f.load()->setPreferencesSelectedTab(tab);
        f.open();
        QCheckBox *box = f.control(control);
        QVERIFY(box);
        QCOMPARE(box->text(), Localizable::string(control));
        // A lookup that fell back to returning its key would pass the comparison above, so the
        // text must also differ from the key.
        QVERIFY(box->text() != control);
        QCOMPARE(box->isChecked(), before.value(field).toBool());

        // Counting starts after load(), which stores the general record once itself and would
        // otherwise add to the total.
        QSignalSpy writes(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        // Aims 8 pixels in from the left at mid-height. The default target is the widget's centre,
        // which in a wide checkbox can lie beyond the indicator and label that react to the mouse.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCOMPARE(f.storedGeneral(), flipped(before, field));
        QCOMPARE(box->isChecked(), !before.value(field).toBool());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCOMPARE(f.storedGeneral(), before);
        // Two clicks, two writes. A box that wrote again when its shown state was refreshed would
        // raise the count.
        QCOMPARE(writesOf(writes, QStringLiteral("general")), 2);
        QCOMPARE(box->isChecked(), before.value(field).toBool());
    }

    // Absent keys must decode as on. A bare toBool() of a missing value gives false, which would
    // silently switch these options off for an older record.
    void aRecordFromBeforeTheFeaturesShowsThemOn() {
        SettingsFixture f;
        QJsonObject old = defaultRecord();
        old.remove(QStringLiteral("enableSignpostData"));
        old.remove(QStringLiteral("displaySimulatorApps"));
        old.remove(QStringLiteral("focusReopenedWindow"));
        f.seed(QStringLiteral("general"), old);
        f.load()->setPreferencesSelectedTab(PreferencesTab::features);
        f.open();
        QVERIFY(f.control(QStringLiteral("EnableSignposts"))->isChecked());
        QVERIFY(f.control(QStringLiteral("ShowSimulatorApps"))->isChecked());
        // This box sits on the General tab while Features is showing; it is found anyway because
        // the lookup searches the whole window, not the current page.
        QVERIFY(f.control(QStringLiteral("ReopenOnTop"))->isChecked());
    }

    void steppersStopAtTheirBounds_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("bound");
        // From 8 the bound is two steps away, so the test clicks four times: 9, 10, then two
        // clicks that must change nothing. The lower bounds differ, 1 for rows and 3 for columns.
        QTest::newRow("rows up to 10") << "maximumRows" << 8 << 1 << 10;
        QTest::newRow("rows down to 1") << "maximumRows" << 3 << -1 << 1;
        QTest::newRow("columns up to 10") << "maximumColumns" << 9 << 1 << 10;
        QTest::newRow("columns down to 3") << "maximumColumns" << 5 << -1 << 3;
    }

    void steppersStopAtTheirBounds() {
        QFETCH(QString, field);
        QFETCH(int, stored);
        QFETCH(int, direction);
        QFETCH(int, bound);
        SettingsFixture f;
        QJsonObject record = defaultRecord();
        record[field] = stored;
        f.seed(QStringLiteral("general"), record);
        f.load();
        f.open();
        GeneralView *view = f.window->generalView();
        LimitControl *limit =
            field == u"maximumRows" ? view->rowsControl() : view->columnsControl();
        QToolButton *button = direction > 0 ? limit->upButton() : limit->downButton();
        QSignalSpy writes(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        // The loop goes two clicks past this distance, so the button is also tried while the value
        // already stands at its bound.
        const int steps = std::abs(bound - stored);
        for (int i = 0; i < steps + 2; ++i) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // One write per step that moved, none at the bound; the rest of the record stays.
        QCOMPARE(writesOf(writes, QStringLiteral("general")), steps);
        record[field] = bound;
        QCOMPARE(f.storedGeneral(), record);
        QCOMPARE(limit->valueBox()->text(), QString::number(bound));
        QVERIFY(!button->isEnabled());
        // The opposite button has to stay enabled, or the mouse could not bring the value back
        // from its bound.
        QVERIFY((direction > 0 ? limit->downButton() : limit->upButton())->isEnabled());
    }

    // A step from outside the range lands on the nearest bound instead of moving by one: 15
    // becomes 10, not 14, and 250 becomes 10 as well. The cases below the range, 0 to 1 and 2 to
    // 3, would come out the same either way, so the high ones are what prove the clamping.
    void aStoredValueOutsideTheRangeIsShownAndLeftAlone_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("afterStepTowardsRange");
        QTest::newRow("rows above") << "maximumRows" << 15 << 10;
        QTest::newRow("rows below") << "maximumRows" << 0 << 1;
        QTest::newRow("columns below") << "maximumColumns" << 2 << 3;
        QTest::newRow("columns far above") << "maximumColumns" << 250 << 10;
    }

    void aStoredValueOutsideTheRangeIsShownAndLeftAlone() {
        QFETCH(QString, field);
        QFETCH(int, stored);
        QFETCH(int, afterStepTowardsRange);
        SettingsFixture f;
        QJsonObject record = defaultRecord();
        record[field] = stored;
        f.seed(QStringLiteral("general"), record);
        f.load();
        // Read after load(), because load() stores the record once in the store's own encoding.
        // Bytes taken straight after seed() could differ in layout alone.
        const QByteArray bytes = readFile(f.settingsFile(QStringLiteral("general")));
        QCOMPARE(f.storedGeneral(), record);
        QSignalSpy writes(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        f.open();
        // Showing it, and every tab, writes nothing.
        for (int tab = 0; tab < f.window->tabs()->count(); ++tab) {
            f.window->tabs()->setCurrentIndex(tab);
        }
        f.window->tabs()->setCurrentIndex(PreferencesTab::general);
        // Leaves time for a write deferred to the event loop to arrive before the count is
        // expected to be zero.
        QTest::qWait(20);
        QCOMPARE(writesOf(writes, QStringLiteral("general")), 0);
        QCOMPARE(readFile(f.settingsFile(QStringLiteral("general"))), bytes);
        GeneralView *view = f.window->generalView();
        LimitControl *limit =
            field == u"maximumRows" ? view->rowsControl() : view->columnsControl();
        QCOMPARE(limit->valueBox()->text(), QString::number(stored));

        // The only step offered leads back into the range.
        const bool above = stored > limit->maximum();
        // With 15 stored `above` is true, so up is disabled and down enabled; with 0 stored it is
        // the other way round.
        QCOMPARE(limit->upButton()->isEnabled(), !above);
        QCOMPARE(limit->downButton()->isEnabled(), above);
        QTest::mouseClick(above ? limit->downButton() : limit->upButton(), Qt::LeftButton);
        record[field] = afterStepTowardsRange;
        QCOMPARE(f.storedGeneral(), record);
        QCOMPARE(limit->valueBox()->text(), QString::number(afterStepTowardsRange));
    }

    void aWideStoredValueIsShownWhole_data() {
        QTest::addColumn<qint64>("stored");
        QTest::newRow("in range") << qint64(10);
        QTest::newRow("six digits") << qint64(123456);
        // Twenty characters with the minus sign, one more than the greatest value has, which makes
        // it the longest text a 64-bit number can give.
        QTest::newRow("the least 64-bit number") << std::numeric_limits<qint64>::min();
        QTest::newRow("the greatest 64-bit number") << std::numeric_limits<qint64>::max();
    }

    void aWideStoredValueIsShownWhole() {
        QFETCH(qint64, stored);
        SettingsFixture f;
        QJsonObject record = defaultRecord();
        record[QStringLiteral("maximumRows")] = stored;
        f.seed(QStringLiteral("general"), record);
        f.load();
        // The number has been through the JSON file and back. A double on the way would turn
        // 9223372036854775807 into 9223372036854775808, and an int could not hold it at all.
        QCOMPARE(f.store->general().maximumRows, stored);
        f.open();
        LimitControl *limit = f.window->generalView()->rowsControl();
        QLabel *box = limit->valueBox();
        QCOMPARE(box->text(), QString::number(stored));
        // Wide enough for every digit with its padding and border, never narrower than the
        // box of the range's numbers.
        QVERIFY2(
            box->width() >= box->sizeHint().width(),
            qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(box->sizeHint().width())));
        QVERIFY(box->width() >= LimitControl::boxWidth);
        // Measures the text itself, since a size hint that was too small would satisfy the first
        // width check.
        QVERIFY(box->contentsRect().width() >= box->fontMetrics().horizontalAdvance(box->text()));
        // A box that grew must push the button along and not slide underneath it.
        QVERIFY(limit->upButton()->geometry().left() >= box->geometry().right());
    }

    void displayOnTopRestylesEveryOpenTileWindow() {
        SettingsFixture f;
        f.load();
        OpenWindows::clear();
        // The callback reads the store at the time of each call, so it follows later clicks. It
        // captures `f` by reference, and `f` is declared first and therefore outlives the app.
        TileApp app(TileApp::Services{[&f] { return f.store->general().showOnTop; }, {}, {}});
        // Plain widgets take the place of real tiles. Their titles must begin with "Tile", the
        // prefix by which they are looked up below.
        app.setTileWindowFactory([](const LaunchArguments &arguments) -> QWidget * {
            auto *window = new QWidget;
            window->setWindowTitle(QStringLiteral("Tile: ") + arguments.processName);
            return window;
        });
        app.openTileWindow(QStringLiteral("A"), false);
        app.openTileWindow(QStringLiteral("B"), false);
        QTRY_COMPARE(TileApp::windowsWithTitlePrefix(app.windows(), QStringLiteral("Tile")).size(),
                     2);
        const QList<QWidget *> tiles =
            TileApp::windowsWithTitlePrefix(app.windows(), QStringLiteral("Tile"));
        QTRY_VERIFY(onTop(tiles.at(0)) && onTop(tiles.at(1)));
        f.open(&app);
        QCheckBox *box = f.control(QStringLiteral("DisplayOnTop"));
        // The native windows stay: the new level is a hint to them, not a new window.
        QList<QPointer<QWindow>> handles;
        QList<WId> ids;
        for (QWidget *tile : tiles) {
            // Kept in a QPointer, which turns null if the QWindow is destroyed, so a replaced
            // window is noticed without touching a dangling pointer.
            handles.append(tile->windowHandle());
            // A QWindow can survive while the platform window under it is recreated, so the native
            // id is recorded as well.
            ids.append(tile->winId());
        }
        // Nor are they hidden and shown again, which would move them and take their focus.
        HideCounter hides;
        for (QWidget *tile : tiles) {
            tile->installEventFilter(&hides);
        }
        const auto nativeOnTop = [&handles](int i) {
            return handles.at(i) && handles.at(i)->flags().testFlag(Qt::WindowStaysOnTopHint);
        };

        // The checks that follow do not wait, so every window must already be restyled when
        // click() returns.
        box->click();
        QVERIFY(!f.store->general().showOnTop);
        QVERIFY(!onTop(tiles.at(0)));
        QVERIFY(!onTop(tiles.at(1)));
        QVERIFY(!nativeOnTop(0) && !nativeOnTop(1));
        QVERIFY(tiles.at(0)->isVisible() && tiles.at(1)->isVisible());
        box->click();
        QVERIFY(onTop(tiles.at(0)));
        QVERIFY(onTop(tiles.at(1)));
        QVERIFY(nativeOnTop(0) && nativeOnTop(1));
        QCOMPARE(hides.count, 0);
        for (int i = 0; i < tiles.size(); ++i) {
            QCOMPARE(tiles.at(i)->windowHandle(), handles.at(i).data());
            QCOMPARE(tiles.at(i)->winId(), ids.at(i));
        }

        // The other toggles leave the windows as they are.
        f.control(QStringLiteral("ShowDefaultTile"))->click();
        f.control(QStringLiteral("ReopenOnTop"))->click();
        QVERIFY(onTop(tiles.at(0)) && onTop(tiles.at(1)));
        // The window was given a pointer to `app`, which is destroyed before `f` because it was
        // declared later. Deleting the window here keeps it from outliving the app; the fixture's
        // QPointer then reads null and its destructor deletes nothing.
        delete f.window.data();
    }

    void aFailedWriteLeavesTheOldValueShown_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("file replaced by a folder") << false;
    }

    void aFailedWriteLeavesTheOldValueShown() {
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder && ::geteuid() == 0) {
            QSKIP("file permissions do not hold for root");
        }
        SettingsFixture f;
        f.load();
        f.open();
        const QString folder = f.home.storage();
        const QString file = f.settingsFile(QStringLiteral("general"));
        if (readOnlyFolder) {
            // Reading and entering the folder still work, so the existing file stays readable, but
            // creating, renaming or removing entries in it is refused.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // The file exists although nothing was seeded, because load() has stored the general
            // record.
            QVERIFY(QFile::remove(file));
            // A folder with an entry inside now occupies the path. A file can neither be opened
            // for writing there nor renamed onto it, and the entry keeps a plain rmdir from
            // clearing the way.
            QVERIFY(QDir().mkpath(file + QStringLiteral("/held")));
        }
        QCheckBox *box = f.control(QStringLiteral("ShowDefaultTile"));
        LimitControl *rows = f.window->generalView()->rowsControl();
        const QByteArray printed = captureStdout([&] {
            box->click();
            QTest::mouseClick(rows->upButton(), Qt::LeftButton);
        });
        // Restored before the first check, because a failing check returns from the function at
        // once and the temporary folder could then not be emptied.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // One printed line for each failed write: one from the checkbox, one from the stepper.
        QCOMPARE(printed.count('\n'), 2);
        // A checkbox toggles itself on a click, so after the failed write it has to be set back to
        // match the store.
        QVERIFY(box->isChecked());
        QVERIFY(f.store->general().showDefaultTile);
        // The default is 3; a stepper that showed its new value before the write succeeded would
        // read 4.
        QCOMPARE(rows->valueBox()->text(), QStringLiteral("3"));
    }
};

QTEST_MAIN(GeneralViewTest)
#include "generalview_test.moc"
