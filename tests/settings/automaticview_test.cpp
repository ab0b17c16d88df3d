/*
 * Checks the automatic tiles tab from the window down to single rows: which groups are listed and
 * ticked, what a tick stores, how examples are laid out and what the tooltips say. Tests of the
 * whole tab load a store, choose the tab and then open the window, in that order. Tests of the
 * examples build a GroupRow directly from a made-up group, so they need no store and do not depend
 * on the built-in examples. The tooltip tests check the text and, for ignoring logs, also the size
 * at which Qt draws it.
 */
#include "settings/automaticview.h"
#include "settings/grouprow.h"
#include "settings/groupslistview.h"
#include "settings/outlinedframe.h"
#include "settings/settingstestsupport.h"
#include "storage/localizable.h"
#include "storage/preferencestab.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QToolTip>

namespace {

// Starts from a copy of a built-in group, so the fields not set here keep usable values.
AutoCaptureGroup group(const QString &id, const QStringList &examples) {
    AutoCaptureGroup made = CaptureGroups::builtIn().constFirst();
    made.id = id;
    made.description = QStringLiteral("Lines of ") + id;
    made.examples = examples;
    made.isEnabled = false;
    return made;
}

QStringList builtInIds() {
    QStringList ids;
    for (const AutoCaptureGroup &each : CaptureGroups::builtIn()) {
        ids.append(each.id);
    }
    return ids;
}

// Where each cell of a row's examples grid stands: "example text@row,column" and
// "divider@row,column", in the grid's order.
QStringList cells(GroupRow *row) {
    QStringList list;
    QGridLayout *grid = row->examplesGrid();
    for (int i = 0; i < grid->count(); ++i) {
        int r = 0;
        int c = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        // The call fills all four values through pointers, so the spans have to be supplied
        // although they are not used.
        grid->getItemPosition(i, &r, &c, &rowSpan, &columnSpan);
        QWidget *widget = grid->itemAt(i)->widget();
        // Examples are labels and are listed by their text. Anything else in the grid, the
        // dividers here, is listed by its object name.
        const auto *label = qobject_cast<QLabel *>(widget);
        const QString what = label ? label->text() : widget->objectName();
        list.append(QStringLiteral("%1@%2,%3").arg(what).arg(r).arg(c));
    }
    return list;
}

// Finds Qt's own tooltip window by the object name Qt gives it, as there is no public access to
// that widget. Gives null while no tooltip is visible.
QLabel *shownTip() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"qtooltip_label" && widget->isVisible()) {
            return qobject_cast<QLabel *>(widget);
        }
    }
    return nullptr;
}

} // namespace

class AutomaticViewTest final : public QObject {
    Q_OBJECT

private slots:
    void rowsShowEachGroupInListOrder() {
        SettingsFixture f;
        f.load()->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        f.open();
        const QList<GroupRow *> rows = f.window->automaticView()->groupsList()->rows();
        QStringList ids;
        for (GroupRow *row : rows) {
            ids.append(row->groupId());
        }
        QCOMPARE(ids, builtInIds());
        const AutoCaptureGroup &first = CaptureGroups::builtIn().constFirst();
        QCOMPARE(rows.at(0)->findChild<QLabel *>(QStringLiteral("description"))->text(),
                 first.description + QLatin1Char(':'));
        // The stored defaults: the first two on.
        QVERIFY(rows.at(0)->checkBox()->isChecked());
        QVERIFY(rows.at(1)->checkBox()->isChecked());
        QVERIFY(!rows.at(2)->checkBox()->isChecked());
        // A lower bound for four rows, since a layout may give the frame more room than it needs.
        QVERIFY(f.window->automaticView()->groupsList()->listFrame()->height() >=
                GroupsListView::minimumListHeight(4));
    }

    void groupCheckBoxesStoreTheEnabledIdsInListOrder() {
        SettingsFixture f;
        // An empty list is seeded in place of the defaults, so every box starts unticked and each
        // click has a known effect.
        f.seed(QStringLiteral("enabledAutoCaptures"), QJsonArray{});
        f.load()->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        f.open();
        const QList<GroupRow *> rows = f.window->automaticView()->groupsList()->rows();
        const QString file = QStringLiteral("enabledAutoCaptures");
        const auto click = [&](int row) {
            QCheckBox *box = rows.at(row)->checkBox();
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        };
        // Switched on last first: the file still lists them as the list does.
        click(3);
        click(1);
        // The clicks came as 3, then 1, but the file has group 1 first. The later click on 0 goes
        // to the front in the same way.
        QCOMPARE(f.stored(file), QJsonValue(QJsonArray{"value-in-quotes", "labeled"}));
        click(0);
        QCOMPARE(f.stored(file),
                 QJsonValue(QJsonArray{"colon-pair", "value-in-quotes", "labeled"}));
        click(1);
        QCOMPARE(f.stored(file), QJsonValue(QJsonArray{"colon-pair", "labeled"}));
        click(1);
        // Group 1 was switched off and on again and returns to its place between the others, not
        // to the end.
        QCOMPARE(f.stored(file),
                 QJsonValue(QJsonArray{"colon-pair", "value-in-quotes", "labeled"}));
        // The same rows, in the same order, showing what is stored.
        QCOMPARE(f.window->automaticView()->groupsList()->rows(), rows);
        QVERIFY(rows.at(1)->checkBox()->isChecked());
        QVERIFY(!rows.at(2)->checkBox()->isChecked());
    }

    void examplesStandTwoToALine_data() {
        QTest::addColumn<QStringList>("examples");
        QTest::addColumn<QStringList>("expected");
        // The cells fill left to right, two to a line, with the examples first and then two
        // dividers, so cell i stands at row i / 2, column i % 2. With three examples, c is cell 2
        // at 1,0 and the dividers are cells 3 and 4, at 1,1 and 2,0.
        QTest::newRow("none") << QStringList{} << QStringList{"divider@0,0", "divider@0,1"};
        QTest::newRow("one") << QStringList{"a"}
                             << QStringList{"a@0,0", "divider@0,1", "divider@1,0"};
        QTest::newRow("odd") << QStringList{"a", "b", "c"}
                             << QStringList{"a@0,0", "b@0,1", "c@1,0", "divider@1,1",
                                            "divider@2,0"};
        QTest::newRow("even") << QStringList{"a", "b", "c", "d"}
                              << QStringList{"a@0,0", "b@0,1",       "c@1,0",
                                             "d@1,1", "divider@2,0", "divider@2,1"};
    }

    void examplesStandTwoToALine() {
        QFETCH(QStringList, examples);
        QFETCH(QStringList, expected);
        GroupRow row(group(QStringLiteral("g"), examples), {});
        QCOMPARE(cells(&row), expected);
        // Pairs are rounded up: three examples make two chunks, and none make no chunk.
        QCOMPARE(GroupRow::exampleChunks(examples).size(), (examples.size() + 1) / 2);
    }

    void theTooltipListsTheExamples_data() {
        QTest::addColumn<QStringList>("examples");
        QTest::addColumn<QString>("after");
        // The column holds what follows the translated heading. Each example then adds a line
        // indented by two spaces, and markup in an example stays as written.
        QTest::newRow("none") << QStringList{} << ": \n\n";
        QTest::newRow("two") << QStringList{"Offset: 3", "[tag] <b>x</b>"}
                             << ": \n\n  Offset: 3\n  [tag] <b>x</b>\n";
    }

    void theTooltipListsTheExamples() {
        QFETCH(QStringList, examples);
        QFETCH(QString, after);
        GroupRow row(group(QStringLiteral("g"), examples), {});
        const QString heading = Localizable::string(QStringLiteral("ExampleMatches"));
        // Rules out a lookup that yields the key itself, because both comparisons below would pass
        // with that as well.
        QVERIFY(heading != u"ExampleMatches");
        QCOMPARE(row.body()->toolTip(), heading + after);
        QCOMPARE(GroupRow::tooltipText(examples), heading + after);
    }

    void withoutGroupsTheListKeepsItsOutline() {
        SettingsFixture f;
        // Passing an empty list leaves the store without groups, unlike the plain load used in the
        // other tests.
        f.load({})->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        f.open();
        GroupsListView *list = f.window->automaticView()->groupsList();
        QVERIFY(list->rows().isEmpty());
        QCOMPARE(GroupsListView::minimumListHeight(0), 26);
        QVERIFY(list->listFrame()->height() >= 26);
    }

    void ignoreLogsCarriesItsTooltipInLinesOfAReadableWidth() {
        SettingsFixture f;
        f.load()->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        f.open();
        QCheckBox *box = f.window->automaticView()->ignoreLogsToggle();
        const QString key = AutomaticView::ignoreLogsTooltipKey();
        QVERIFY(Localizable::contains(key));
        const QString text = Localizable::string(key);
        // Joining the lines with spaces must give back the translated text exactly, so wrapping
        // may turn a space into a line break but not drop, add or split words.
        QCOMPARE(box->toolTip().split(QLatin1Char('\n')).join(QLatin1Char(' ')), text);
        // Qt shows a plain tooltip as one line unless the screen is narrower than that line,
        // so the lines are made here.
        const QStringList lines = box->toolTip().split(QLatin1Char('\n'));
        QVERIFY(lines.size() >= 3);
        for (const QString &line : lines) {
            QVERIFY2(line.size() <= 60, qPrintable(line));
        }

        QToolTip::showText(box->mapToGlobal(QPoint(4, 4)), box->toolTip(), box);
        QLabel *tip = nullptr;
        // The tooltip may not be visible at once, so the lookup is repeated until it is. The inner
        // parentheses mark the assignment as intended.
        QTRY_VERIFY((tip = shownTip()));
        QVERIFY2(tip->width() <= 640, qPrintable(QString::number(tip->width())));
        // More than two text lines high shows that the breaks were really drawn and not only
        // present in the string.
        QVERIFY(tip->height() > 2 * tip->fontMetrics().height());
        QToolTip::hideText();
    }
};

QTEST_MAIN(AutomaticViewTest)
#include "automaticview_test.moc"
