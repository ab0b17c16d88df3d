// The rules of the Apps tab's selection, without a widget: showing the tab, pruning after a
// write of the apps, a request from elsewhere, and which stored entry the pane is bound to.
#include "settings/appsselection.h"
#include "storage/preferencesmodel.h"

#include <QTest>

#include <algorithm>

namespace {

// Names the AppsSelection call that a data row exercises. eachStep reads the argument column
// differently for each value, and prune ignores it.
enum class Step { pick, appear, prune, request };

// Keeps order and duplicates, because the bound column holds positions in this list.
QList<AppSettings> appsNamed(const QStringList &names) {
    QList<AppSettings> apps;
    for (const QString &name : names) {
        apps.append(AppSettings(name));
    }
    return apps;
}

// A QSet has no fixed iteration order, so names are sorted before they are compared. The after
// column therefore has to be written in sorted order, "Editor" before "Mail".
QStringList sorted(const QSet<QString> &names) {
    QStringList list(names.begin(), names.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace even
// though Step is declared inside it.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(std::optional<QString>)

class AppsSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void eachStep_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<Step>("step");
        // The picked names (comma-separated) for "pick"; the current app for "appear"; the
        // request for "request".
        QTest::addColumn<std::optional<QString>>("argument");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("taken");
        // The position in stored of the entry the pane is bound to once the step is done, or -1
        // when the pane has no entry.
        QTest::addColumn<qsizetype>("bound");

        // An empty optional means that there is no request or no tile window, which differs from a
        // name that is merely not stored.
        const std::optional<QString> none;
        const auto name = [](const char *text) {
            return std::optional<QString>(QString::fromUtf8(text));
        };
        // Mail is at position 0 and Editor at 1, so a bound value of 1 in the rows below means
        // Editor.
        const QStringList mailEditor{"Mail", "Editor"};

        QTest::newRow("a pick of two binds no pane")
            << QStringList{} << mailEditor << Step::pick << name("Mail,Editor")
            << QStringList{"Editor", "Mail"} << false << qsizetype(-1);
        QTest::newRow("a pick of one binds its entry")
            << QStringList{"Mail"} << mailEditor << Step::pick << name("Editor")
            << QStringList{"Editor"} << false << qsizetype(1);
        QTest::newRow("a picked name not stored binds nothing")
            << QStringList{} << mailEditor << Step::pick << name("Gone") << QStringList{"Gone"}
            << false << qsizetype(-1);
        // Editor stands at 0 and at 2. The selection holds the name once, and the lookup settles
        // on position 0.
        QTest::newRow("of two entries with one name the first is bound")
            << QStringList{} << QStringList{"Editor", "Mail", "Editor"} << Step::pick
            << name("Editor") << QStringList{"Editor"} << false << qsizetype(0);

        QTest::newRow("showing selects the stored app of the newest window")
            << QStringList{"Mail"} << mailEditor << Step::appear << name("Editor")
            << QStringList{"Editor"} << false << qsizetype(1);
        QTest::newRow("showing replaces a selection of several")
            << mailEditor << mailEditor << Step::appear << name("Mail") << QStringList{"Mail"}
            << false << qsizetype(0);
        // Unstored is not in the index, so appear leaves Mail selected and still bound at 0.
        QTest::newRow("showing with an app that is not stored leaves the selection")
            << QStringList{"Mail"} << mailEditor << Step::appear << name("Unstored")
            << QStringList{"Mail"} << false << qsizetype(0);
        QTest::newRow("showing with no tile window leaves the selection")
            << QStringList{"Mail"} << mailEditor << Step::appear << none << QStringList{"Mail"}
            << false << qsizetype(0);

        // Mail and Gone are missing from stored and go. Editor is then bound at 0, its position in
        // stored, not its place among the names selected before.
        QTest::newRow("pruning drops the names no longer stored")
            << QStringList{"Mail", "Gone", "Editor"} << QStringList{"Editor"} << Step::prune << none
            << QStringList{"Editor"} << false << qsizetype(0);
        QTest::newRow("pruning against no stored apps drops every name")
            << mailEditor << QStringList{} << Step::prune << none << QStringList{} << false
            << qsizetype(-1);
        QTest::newRow("pruning keeps what is stored")
            << mailEditor << mailEditor << Step::prune << none << QStringList{"Editor", "Mail"}
            << false << qsizetype(-1);

        // Unlike appear, take is not given the index, so it selects New although no entry has that
        // name. The pane stays unbound, hence -1.
        QTest::newRow("a request selects a name not yet stored and is taken")
            << QStringList{"Mail"} << mailEditor << Step::request << name("New")
            << QStringList{"New"} << true << qsizetype(-1);
        // The result says that a request was handled, not that the selection changed.
        QTest::newRow("a request for the one selected name is still taken")
            << QStringList{"Mail"} << mailEditor << Step::request << name("Mail")
            << QStringList{"Mail"} << true << qsizetype(0);
        QTest::newRow("no request changes nothing and takes nothing")
            << mailEditor << mailEditor << Step::request << none << QStringList{"Editor", "Mail"}
            << false << qsizetype(-1);
    }

    void eachStep() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, stored);
        QFETCH(Step, step);
        QFETCH(std::optional<QString>, argument);
        QFETCH(QStringList, after);
        QFETCH(bool, taken);
        QFETCH(qsizetype, bound);

        const QList<AppSettings> apps = appsNamed(stored);
        // The index and the list come from the same entries: appear and prune look names up in the
        // index, while boundIndex needs the list for its order.
        const QHash<QString, AppSettings> index = PreferencesModel::makeAppsIndex(apps);
        AppsSelection selection;
        selection.set(QSet<QString>(before.begin(), before.end()));
        bool wasTaken = false;
        switch (step) {
        case Step::pick: {
            // The argument is dereferenced without a check, so each pick row must supply one.
            const QStringList names = argument->split(QLatin1Char(','));
            selection.set(QSet<QString>(names.begin(), names.end()));
            break;
        }
        case Step::appear:
            selection.appear(argument.value_or(QString()), index);
            break;
        case Step::prune:
            selection.prune(index);
            break;
        case Step::request:
            // The other steps leave wasTaken false, so their rows must expect false in the taken
            // column.
            wasTaken = selection.take(argument);
            break;
        }
        QCOMPARE(sorted(selection.names()), after);
        QCOMPARE(wasTaken, taken);
        QCOMPARE(selection.boundIndex(apps), bound);
    }
};

// The selection needs neither widgets nor an event loop, so no application object is made.
QTEST_APPLESS_MAIN(AppsSelectionTest)
#include "appsselection_test.moc"
