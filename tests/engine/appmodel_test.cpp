/*
 * Tests AppModel against a real preferences store, alert queue and window file in a temporary
 * home. A typical case builds a model with makeModel, gives it rows, pushes texts through feed and
 * reads back the grid, the app entries, the alerts or the JSON on disk. Captured values arrive
 * through the main queue, and saves come after a delay and through a writer, so a case drains or
 * waits before it checks. init and cleanup renew the stores around each case, but the writer's
 * count runs on through the whole process and is therefore compared with an earlier reading.
 */
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/filestreaminputprovider.h"
#include "engine/replayinputprovider.h"
#include "engine/tilemodel.h"
#include "engine/tilerow.h"
#include "engine/windowfilewriter.h"
#include "helpers/grid.h"
#include "platform/mainqueue.h"
#include "platform/notifications.h"
#include "storage/alertqueue.h"
#include "storage/appfilesystem.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The alert texts in restore_data and aFailedWriteQueuesItsAlert spell this name out, so they have
// to change with it.
const QString processName = QStringLiteral("Proc");

// Short delays keep the timed cases quick. The 60 ms waits in the cases that expect no write are
// three times the save delay of 20 ms, so change them together.
AppModel::Intervals fastIntervals() {
    AppModel::Intervals intervals;
    intervals.save = 20ms;
    intervals.reopenSubscribe = 10ms;
    intervals.restart = 20ms;
    return intervals;
}

TileModelPtr tileWithPattern(const QString &pattern) {
    auto tile = TileModel::create();
    tile->setRegex(pattern);
    return tile;
}

// Tiles per row from the top: a row of three above a row of one gives 3, 1.
QList<qsizetype> rowSizes(const AppModel &model) {
    QList<qsizetype> sizes;
    for (const TileRow *row : model.tiles()) {
        sizes.append(row->tiles().size());
    }
    return sizes;
}

// The index stored in a row is not its position: removals leave gaps, and a later row can repeat a
// number.
QList<qint64> rowIndices(const AppModel &model) {
    QList<qint64> indices;
    for (const TileRow *row : model.tiles()) {
        indices.append(row->index());
    }
    return indices;
}

// A tile without a heading is listed as "-", so the list keeps one item per tile and an unexpected
// one cannot hide.
QStringList tileHeadings(const AppModel &model) {
    QStringList all;
    for (const auto &tile : model.allTiles()) {
        all.append(tile->autoCaptureHeadline().value_or(QStringLiteral("-")));
    }
    return all;
}

// Asks the program's own file system for the path, so the cases look where the model writes. It
// depends on the data folder set in initTestCase.
QString windowFilePath(const QString &name) {
    return *AppFileSystem().path(AppFileSystem::fileName(name), AppFileSystem::Folder::persisted);
}

// An absent file reads as empty, which lets a case poll for one that is still to be written; where
// the difference matters, the case asks QFile::exists as well.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray layoutJson(const QString &name, const QJsonArray &rows) {
    return QJsonDocument(QJsonObject{{"processName", name}, {"tiles", rows}}).toJson();
}

// The type is raw text and not the enum, so that a case can store a kind the program does not
// know, such as "gauge" in restore_data.
QJsonObject storedTile(const QString &type, const QString &regex) {
    return QJsonObject{{"tileType", type},
                       {"tileSize", "single"},
                       {"regex", regex},
                       {"autoCapture", QJsonValue::Null},
                       {"autoCaptureString", QJsonValue::Null},
                       {"backgroundColor", QJsonValue::Null},
                       {"historyLength", 0}};
}

} // namespace

class AppModelTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // The preferences hold a raw pointer to this queue, so it is made before them and released
    // after them.
    std::unique_ptr<AlertQueue> m_alerts;
    std::unique_ptr<PreferencesModel> m_preferences;

    // setGeneral takes all general settings at once, so the current ones are read, changed and
    // written back. What an earlier call set stays, for instance the default tile that init
    // switches off.
    void setGeneral(const std::function<void(GeneralPreferences &)> &change) {
        GeneralPreferences general = m_preferences->general();
        change(general);
        m_preferences->setGeneral(general);
    }

    // Walks the built-in list and not the one in the preferences, since that is replaced by each
    // call in the loop.
    void enableAllGroups() {
        for (const auto &group : CaptureGroups::builtIn()) {
            m_preferences->setAutoCaptureEnabled(group.id, true);
        }
    }

    // Updates stay off from before the name is set until the tiles are loaded, so that setting up
    // a model is not saved as a change. The name, the preferences and the alert queue come before
    // loadTiles, which needs them to find the file, to read the settings and to report a failure.
    // The model works with the fixture's own stores through plain pointers, so a case must not
    // keep it beyond cleanup.
    std::unique_ptr<AppModel> makeModel(const QString &name = processName,
                                        AppModel::Intervals intervals = fastIntervals()) {
        auto model = std::make_unique<AppModel>(intervals);
        model->setShouldUpdate(false);
        model->setProcessName(name);
        model->setPreferences(m_preferences.get());
        model->setAlertQueue(m_alerts.get());
        model->loadTiles();
        model->setShouldUpdate(true);
        return model;
    }

    // Feeds texts and lets the captured values be written.
    static void feed(AppModel &model, const QStringList &texts) {
        for (const QString &text : texts) {
            model.process(text);
        }
        // The queue is drained once, after all the texts, so the texts of one call count as one
        // turn of the main queue; feeding them in separate calls makes several turns.
        MainQueue::runPending();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Both folders are redirected before the first store is made, so the user's own settings
        // and layouts are neither read nor written.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    }

    // Emptying the data folder removes the window files of the case before, so a case finds a
    // saved layout only if it writes one. The default tile is switched off to let the tile counts
    // start at zero; cases that need it switch it on before they make the model.
    void init() {
        QDir(m_home.filePath(QStringLiteral("data"))).removeRecursively();
        m_alerts = std::make_unique<AlertQueue>();
        m_preferences =
            std::make_unique<PreferencesModel>(CaptureGroups::builtIn(), m_alerts.get());
        setGeneral([](GeneralPreferences &general) { general.showDefaultTile = false; });
    }

    // Writes still under way are finished and their follow-up work on the main queue is run while
    // the stores exist; only then are the stores released.
    void cleanup() {
        WindowFileWriter::waitForDone();
        MainQueue::runPending();
        m_preferences.reset();
        m_alerts.reset();
    }

    // ---- Control messages ----------------------------------------------------------------

    void controlMessages_data() {
        // Only the exact word resets. A trailing blank, another word or the bare prefix changes
        // nothing, yet none of them may reach the tiles either, since the prefix alone marks a
        // text as a control message.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("resets");
        QTest::newRow("initialize") << QStringLiteral("$sys:initialize") << true;
        QTest::newRow("trailing blank") << QStringLiteral("$sys:initialize ") << false;
        QTest::newRow("other word") << QStringLiteral("$sys:restart") << false;
        QTest::newRow("bare prefix") << QStringLiteral("$sys:") << false;
    }
    void controlMessages() {
        QFETCH(QString, text);
        QFETCH(bool, resets);
        auto model = makeModel();
        // This pattern takes any text that is not empty, so a control message that slipped through
        // would show up as the tile's value.
        auto tile = tileWithPattern(QStringLiteral("(.+)"));
        model->setTiles({new TileRow(0, {tile})});
        feed(*model, {QStringLiteral("one"), QStringLiteral("two")});
        QCOMPARE(tile->updatesCount(), 2);
        QSignalSpy resetSpy(tile.get(), &TileModel::didReset);

        feed(*model, {text});
        // A control message never reaches a tile's pattern.
        QCOMPARE(tile->value(), resets ? QString() : QStringLiteral("two"));
        // A reset leaves the count at 1 and not at 0, because emptying the value counts as an
        // update itself. Without a reset the 2 from "one" and "two" stands.
        QCOMPARE(tile->updatesCount(), resets ? 1 : 2);
        QCOMPARE(resetSpy.count(), resets ? 1 : 0);
        QCOMPARE(model->allTiles().size(), 1);
    }

    // One text of 1024 * 1024 characters must be captured whole, and after the next short text the
    // model's buffer must have shrunk to less than 64 * 1024. Both parts matter: cutting the long
    // text would also keep the buffer small.
    void longTextDoesNotKeepItsBuffer() {
        auto model = makeModel();
        auto tile = tileWithPattern(QStringLiteral("^(\\w+)$"));
        model->setTiles({new TileRow(0, {tile})});
        feed(*model, {QString(1024 * 1024, u'x')});
        QCOMPARE(tile->value().size(), 1024 * 1024);
        feed(*model, {QStringLiteral("short")});
        QCOMPARE(tile->value(), QStringLiteral("short"));
        QVERIFY2(model->textBufferCapacity() < 64 * 1024,
                 qPrintable(QString::number(model->textBufferCapacity())));
    }

    // ---- Automatic tiles -----------------------------------------------------------------

    void gridFillsRowsThenDropsTheSeventhTile() {
        setGeneral([](GeneralPreferences &general) {
            general.maximumColumns = 3;
            general.maximumRows = 2;
        });
        auto model = makeModel();
        // Row sizes after each text. The first row fills to three before a second is begun, and
        // the seventh text finds all 3 * 2 = 6 places taken and leaves the sizes as they were.
        const QList<QList<qsizetype>> expected = {{1}, {2}, {3}, {3, 1}, {3, 2}, {3, 3}, {3, 3}};
        for (int i = 0; i < 7; ++i) {
            // arg() replaces both places, so the fifth round, with i at 4, feeds "heading4: 4" and
            // makes a tile of its own.
            feed(*model, {QStringLiteral("heading%1: %1").arg(i)});
            QCOMPARE(rowSizes(*model), expected[i]);
        }
        QCOMPARE(rowIndices(*model), (QList<qint64>{0, 1}));
        QVERIFY(!tileHeadings(*model).contains(QStringLiteral("heading6")));
    }

    void tiesGoToTheTopmostRow() {
        // In the grid notation a comma parts the tiles of a row and a bar parts the rows; N in a
        // description is a tile that the grid did not name. Here both rows hold one tile, and the
        // new one joins the upper.
        Grid grid(QStringLiteral("A|B"));
        auto model = makeModel();
        model->setTiles(grid.rows);
        feed(*model, {QStringLiteral("fresh: 1")});
        QCOMPARE(grid.describe(*model), QStringLiteral("A,N|B"));
    }

    void wideTilesCountOneEach() {
        // The limit of two columns counts tiles and not the width they take up: the row is full
        // with its two wide tiles, so the new one begins the second row.
        setGeneral([](GeneralPreferences &general) {
            general.maximumColumns = 2;
            general.maximumRows = 2;
        });
        Grid grid(QStringLiteral("A,B"));
        grid.byName[QStringLiteral("A")]->setTileSize(TileSize::wide);
        grid.byName[QStringLiteral("B")]->setTileSize(TileSize::wide);
        auto model = makeModel();
        model->setTiles(grid.rows);
        feed(*model, {QStringLiteral("fresh: 1")});
        QCOMPARE(grid.describe(*model), QStringLiteral("A,B|N"));
    }

    void headings_data() {
        // A row with an empty heading stands for a text that must make no tile at all. The
        // accepted shapes are a colon pair, a quoted value, an equals sign and a label in
        // brackets; a dot, a slash or a second colon in the heading rules a text out.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("value");
        QTest::newRow("colon pair") << "Offset: 345.79"
                                    << "Offset"
                                    << "345.79";
        // 60 * 1024 sevens: the length of the value must neither keep the heading from being found
        // nor cut what the tile shows.
        const QString longValue(60 * 1024, u'7');
        QTest::newRow("colon pair with a 60 KB value")
            << QStringLiteral("Total: ") + longValue << QStringLiteral("Total") << longValue;
        QTest::newRow("blanks and digits") << "Opened ranges 2: 21"
                                           << "Opened ranges 2"
                                           << "21";
        QTest::newRow("underscore dash") << "net_io-rate: 3"
                                         << "net_io-rate"
                                         << "3";
        QTest::newRow("dollar") << "cost$: 5"
                                << "cost$"
                                << "5";
        QTest::newRow("in quotes") << "Variant 'x y'"
                                   << "Variant"
                                   << "x y";
        QTest::newRow("equals") << "retainCount = 1,304"
                                << "retainCount"
                                << "1,304";
        QTest::newRow("labeled") << "[System] Active"
                                 << "System"
                                 << "Active";
        QTest::newRow("after an emoji") << "😀 [Mode] on"
                                        << "Mode"
                                        << "on";
        QTest::newRow("dot") << "v1.2: 3"
                             << ""
                             << "";
        QTest::newRow("slash") << "/root: 3"
                               << ""
                               << "";
        QTest::newRow("colon in heading") << "a:b: 3"
                                          << ""
                                          << "";
        // This text has the shape of a colon pair like "Offset: 345.79" and is refused for its
        // heading alone.
        QTest::newRow("ignored heading") << "Membership API: 1"
                                         << ""
                                         << "";
        QTest::newRow("no shape") << "just some words"
                                  << ""
                                  << "";
    }
    void headings() {
        QFETCH(QString, text);
        QFETCH(QString, heading);
        QFETCH(QString, value);
        // The rows cover the shapes of several groups, so the outcome must not depend on which of
        // them the preferences have switched on.
        enableAllGroups();
        auto model = makeModel();
        feed(*model, {text});
        if (heading.isEmpty()) {
            QCOMPARE(model->allTiles().size(), 0);
            return;
        }
        QCOMPARE(tileHeadings(*model), QStringList{heading});
        const auto tile = model->allTiles().first();
        QCOMPARE(tile->tileType(), TileType::text);
        // The tile keeps the whole text it was made from, not just the heading.
        QCOMPARE(tile->autoCaptureString(), std::optional<QString>(text));
        // The tile takes its first value from the text that made it.
        QCOMPARE(tile->value(), value);
    }

    // A heading is written into the pattern escaped, so the tile matches its next line
    // instead of every such line making another tile that never matches.
    void aHeadingWithDollarMakesALiveTile() {
        auto model = makeModel();
        // Unescaped, the dollar sign would be an end anchor, and no text could go on with ": 6"
        // after it. Escaped, the second line reaches the tile of the first: one tile, the value 6
        // and two updates.
        feed(*model, {QStringLiteral("cost$: 5"), QStringLiteral("cost$: 6")});
        QCOMPARE(model->allTiles().size(), 1);
        QCOMPARE(model->allTiles().first()->value(), QStringLiteral("6"));
        QCOMPARE(model->allTiles().first()->updatesCount(), 2);
    }

    void customIgnoredHeading() {
        setGeneral([](GeneralPreferences &general) {
            general.ignoredAutoCaptureHeadlines = {QStringLiteral("Noise")};
        });
        auto model = makeModel();
        feed(*model, {QStringLiteral("Noise: 1"), QStringLiteral("noise: 1")});
        // Equality is exact: only the listed spelling is ignored.
        QCOMPARE(tileHeadings(*model), QStringList{QStringLiteral("noise")});
    }

    void oneTextMakesTwoTilesAndOneAppEntry() {
        enableAllGroups();
        auto model = makeModel();
        QCOMPARE(m_preferences->apps().size(), 0);
        // This text suits two groups: the equals sign gives "Level", the brackets give "Mode".
        // Both tiles belong to the same process, so there is one app entry for the two.
        feed(*model, {QStringLiteral("Level = [Mode] on")});
        QCOMPARE(tileHeadings(*model),
                 (QStringList{QStringLiteral("Level"), QStringLiteral("Mode")}));
        QCOMPARE(m_preferences->apps().size(), 1);
        QCOMPARE(m_preferences->apps().first().processName, processName);
        // A new entry starts with automatic tiles allowed; made with them off, it would stop the
        // very capturing that created it.
        QVERIFY(m_preferences->apps().first().useAutoCaptureGroups);
    }

    void theSignpostGroupIsTriedFirst() {
        enableAllGroups();
        auto model = makeModel();
        // The text is processed without draining the queue, since only headings and groups are
        // checked, and the tiles stand in the grid as soon as process returns. Their order tells
        // the order in which the groups were tried.
        model->process(QStringLiteral("signpostEvent:Load:[Mode] begin"));
        QCOMPARE(tileHeadings(*model),
                 (QStringList{QStringLiteral("Load"), QStringLiteral("Mode")}));
        QStringList groups;
        for (const auto &tile : model->allTiles()) {
            groups.append(tile->autoCapture()->id);
        }
        QCOMPARE(groups, (QStringList{QStringLiteral("signpost"), QStringLiteral("labeled")}));
    }

    void aFullGridEndsTheText() {
        enableAllGroups();
        // With a single place in the grid, "Level" fills it. The bracketed "Mode", which the same
        // text gives in oneTextMakesTwoTilesAndOneAppEntry, must then be dropped without an error.
        setGeneral([](GeneralPreferences &general) {
            general.maximumColumns = 1;
            general.maximumRows = 1;
        });
        auto model = makeModel();
        feed(*model, {QStringLiteral("Level = [Mode] on")});
        QCOMPARE(tileHeadings(*model), QStringList{QStringLiteral("Level")});
    }

    void theAppEntryIsMadeOnceAndLastUsedRefreshed() {
        auto model = makeModel();
        feed(*model, {QStringLiteral("first: 1")});
        QCOMPARE(m_preferences->apps().size(), 1);
        QVERIFY(m_preferences->apps().first().lastUsed.has_value());

        // A changed copy is put back through setApps, as the entries are replaced as a whole.
        // Setting the date three years back makes a refresh plain to see: "first: 2" goes to its
        // tile and leaves the date alone, while "second: 1" makes a tile and moves it forward.
        auto apps = m_preferences->apps();
        const QDateTime old = QDateTime::currentDateTime().addYears(-3);
        apps.first().lastUsed = old;
        m_preferences->setApps(apps);
        feed(*model, {QStringLiteral("first: 2")}); // matched by its tile: no new tile
        QCOMPARE(m_preferences->apps().first().lastUsed, std::optional<QDateTime>(old));
        feed(*model, {QStringLiteral("second: 1")});
        QCOMPARE(m_preferences->apps().size(), 1);
        QVERIFY(*m_preferences->apps().first().lastUsed > old);
    }

    void theTilesOfOneTurnWriteTheAppEntryOnce() {
        auto model = makeModel();
        QSignalSpy writes(m_preferences.get(), &PreferencesModel::appsChanged);
        // The three texts go through one call and so through one turn of the main queue: three
        // tiles, but a single change of the app entries.
        feed(*model,
             {QStringLiteral("first: 1"), QStringLiteral("second: 1"), QStringLiteral("third: 1")});
        QCOMPARE(model->allTiles().size(), 3);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(m_preferences->apps().size(), 1);
        QVERIFY(m_preferences->apps().first().lastUsed.has_value());
    }

    void whenGroupsAreNotTried_data() {
        // tilesAfter counts the tiles that were there before the text as well. "activity" starts
        // with the default tile and gains one for "speed", which makes 2; "tile", "stopped" and
        // "full" stay at the 1 they start with.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tilesAfter");
        const QString speed = QStringLiteral("speed: 12");
        QTest::newRow("a tile matched") << "tile" << speed << 1;
        QTest::newRow("app switched off") << "off" << speed << 0;
        QTest::newRow("no store") << "no store" << speed << 0;
        QTest::newRow("only an activity tile") << "activity" << speed << 2;
        // The tile's pattern would match, given time: the line is not known to be unmatched.
        QTest::newRow("a tile was stopped on it")
            << "stopped" << QString(30, u'a') + QStringLiteral(": 12") << 1;
        QTest::newRow("a full grid") << "full" << speed << 1;
    }
    void whenGroupsAreNotTried() {
        QFETCH(QString, setup);
        QFETCH(QString, text);
        QFETCH(int, tilesAfter);
        // The entry is stored before the model is made, so capturing is switched off from the
        // first text on.
        if (setup == QLatin1String("off")) {
            AppSettings app(processName);
            app.useAutoCaptureGroups = false;
            m_preferences->setApps({app});
        }
        // loadTiles adds the default tile inside makeModel, so the setting has to be on before
        // that call.
        if (setup == QLatin1String("activity")) {
            setGeneral([](GeneralPreferences &general) { general.showDefaultTile = true; });
        }
        auto model = makeModel();
        if (setup == QLatin1String("tile")) {
            model->setTiles({new TileRow(0, {tileWithPattern(QStringLiteral("speed: (\\d+)"))})});
        }
        // On thirty letters "a" with no "b" after them, the first branch can split the letters in
        // up to 2 to the power of 30 ways before the second branch gets its turn. The search is
        // given up before that. ignoreMessage also makes the warning a must: the case fails if it
        // does not come.
        if (setup == QLatin1String("stopped")) {
            model->setTiles(
                {new TileRow(0, {tileWithPattern(QStringLiteral("(?:(a|a)+b|a+): (\\d+)"))})});
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was stopped")));
        }
        // The store is taken away only after the model is set up, so the tiles were loaded as
        // usual and just the question of which groups to try is left without an answer.
        if (setup == QLatin1String("no store")) {
            model->setPreferences(nullptr);
        }
        // The tile that fills the grid has a pattern that does not match the text, so it is the
        // lack of room, not a match, that keeps the count at 1.
        if (setup == QLatin1String("full")) {
            setGeneral([](GeneralPreferences &general) {
                general.maximumColumns = 1;
                general.maximumRows = 1;
            });
            model->setTiles({new TileRow(0, {tileWithPattern(QStringLiteral("other: (\\d+)"))})});
        }
        feed(*model, {text});
        QCOMPARE(model->allTiles().size(), tilesAfter);
    }

    // A new tile takes its first values by the rule every tile matches by: a line its pattern
    // is stopped on is counted and said once, as for a tile of the grid.
    void aNewTileStoppedOnItsFirstTextSaysSo() {
        // Takes a built-in group as the template, so that only the fields this case is about have
        // to be set.
        auto groups = m_preferences->autoCapture();
        AutoCaptureGroup group = groups.first();
        group.id = QStringLiteral("runaway");
        // The heading comes first; the value part backtracks without end on a line of "a"s
        // ending otherwise, which the group itself, searching the whole text, passes by.
        group.regex = QStringLiteral("(?:(a|a)+$|(\\w+): (.+))");
        // One kind for each capturing pair of brackets, in order: (a|a) counts as a value too,
        // then come the heading and its value.
        group.tokenTypes = {AutoCaptureGroup::TokenType::value,
                            AutoCaptureGroup::TokenType::heading,
                            AutoCaptureGroup::TokenType::value};
        group.isEnabled = true;
        m_preferences->setAutoCapture({group});
        auto model = makeModel();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was stopped")));
        // The first line gives the heading "h", which replaces (\w+) in the new tile's pattern. On
        // the second, forty letters "a" and a "!", the first branch never reaches the end of the
        // line and has up to 2 to the power of 40 ways to try, so this is the one line counted as
        // stopped.
        feed(*model, {QStringLiteral("h: 1\n") + QString(40, u'a') + u'!'});
        QCOMPARE(tileHeadings(*model), QStringList{QStringLiteral("h")});
        const auto tile = model->allTiles().first();
        QCOMPARE(tile->regex(), QStringLiteral("(?:(a|a)+$|h: (.+))"));
        QCOMPARE(tile->stoppedLines(), 1);
        QVERIFY(tile->patternStopped());
    }

    // What the preferences say of the groups is gathered once per change: a change while the
    // window runs counts from the next text on.
    void aChangeOfThePreferencesCountsFromTheNextText_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("headings");
        const QStringList both{QStringLiteral("a"), QStringLiteral("b")};
        const QStringList first{QStringLiteral("a")};
        // The row without a change shows that "b: 2" does make a tile by itself; only so do the
        // other rows prove that their change is what prevents it.
        QTest::newRow("nothing") << "nothing" << both;
        QTest::newRow("app switched off") << "off" << first;
        QTest::newRow("group switched off") << "group off" << first;
        QTest::newRow("heading ignored") << "ignored" << first;
        QTest::newRow("grid limit lowered") << "limit" << first;
    }
    void aChangeOfThePreferencesCountsFromTheNextText() {
        QFETCH(QString, change);
        QFETCH(QStringList, headings);
        auto model = makeModel();
        // The first text makes the app entry that "off" edits below, and it has the model gather
        // the preferences once, so a copy kept past the change would be noticed.
        feed(*model, {QStringLiteral("a: 1")});
        QCOMPARE(tileHeadings(*model), QStringList{QStringLiteral("a")});
        if (change == u"off") {
            QList<AppSettings> apps = m_preferences->apps();
            QCOMPARE(apps.size(), 1);
            apps.first().useAutoCaptureGroups = false;
            m_preferences->setApps(apps);
        } else if (change == u"group off") {
            // A copy: each call replaces the preferences' list.
            const QList<AutoCaptureGroup> groups = m_preferences->autoCapture();
            for (const auto &group : groups) {
                m_preferences->setAutoCaptureEnabled(group.id, false);
            }
        } else if (change == u"ignored") {
            setGeneral([](GeneralPreferences &general) {
                general.ignoredAutoCaptureHeadlines = {QStringLiteral("b")};
            });
        } else if (change == u"limit") {
            // One column and one row: the tile "a" that is already there fills the grid, so "b"
            // finds no place.
            setGeneral([](GeneralPreferences &general) {
                general.maximumColumns = 1;
                general.maximumRows = 1;
            });
        }
        feed(*model, {QStringLiteral("b: 2")});
        QCOMPARE(tileHeadings(*model), headings);
    }

    void aGroupPatternThatDoesNotCompileIsPassedOver() {
        auto groups = m_preferences->autoCapture();
        // The broken group is a copy placed in front of the good ones, so it comes up before them.
        // Both headings can appear only if it is skipped and the search goes on.
        groups.prepend(groups.first());
        groups.first().id = QStringLiteral("broken");
        groups.first().regex = QStringLiteral("(unclosed");
        groups.first().isEnabled = true;
        m_preferences->setAutoCapture(groups);
        auto model = makeModel();
        feed(*model, {QStringLiteral("a: 1"), QStringLiteral("b: 2")});
        QCOMPARE(tileHeadings(*model), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // ---- Tiles by hand -------------------------------------------------------------------

    void addTile_data() {
        // An action names a side and the tile it refers to; X is a tile in no row. With three
        // columns and two rows, "right B" in a full row moves on to the row below. "below A" joins
        // the next row even when that is full, which gives it a fourth tile. "below D" would need
        // a third row, so it raises the alert and changes nothing.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("alert");
        QTest::newRow("right into a row") << "A,B"
                                          << "right A"
                                          << "A,N,B" << false;
        QTest::newRow("right of a full row, no row below") << "A,B,C"
                                                           << "right B"
                                                           << "A,B,C|N" << false;
        QTest::newRow("right of a full row, room below") << "A,B,C|D"
                                                         << "right B"
                                                         << "A,B,C|D,N" << false;
        QTest::newRow("below into the row below") << "A|B"
                                                  << "below A"
                                                  << "A|B,N" << false;
        QTest::newRow("below, both full, not last") << "A,B,C|D,E,F"
                                                    << "below A"
                                                    << "A,B,C|D,E,F,N" << false;
        QTest::newRow("below, last row at the limit") << "A,B,C|D,E,F"
                                                      << "below D"
                                                      << "A,B,C|D,E,F" << true;
        QTest::newRow("below the only row") << "A,B,C"
                                            << "below A"
                                            << "A,B,C|N" << false;
        QTest::newRow("right of a tile in no row") << "A"
                                                   << "right X"
                                                   << "A" << false;
        QTest::newRow("below a tile in no row") << "A"
                                                << "below X"
                                                << "A" << false;
    }
    void addTile() {
        QFETCH(QString, grid);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        QFETCH(bool, alert);
        setGeneral([](GeneralPreferences &general) {
            general.maximumColumns = 3;
            general.maximumRows = 2;
        });
        Grid layout(grid);
        // Kept by the test for the whole case, so the reference handed to addTile is valid
        // although no row of the model holds the tile.
        auto stranger = tileWithPattern(QStringLiteral("X"));
        auto model = makeModel();
        model->setTiles(layout.rows);
        const QStringList parts = action.split(QLatin1Char(' '));
        const TileModel *reference =
            parts[1] == QLatin1String("X") ? stranger.get() : layout.byName.value(parts[1]).get();
        // The position takes a plain pointer to the reference tile; the grid or the stranger above
        // keeps that tile alive during the call.
        model->addTile(parts[0] == QLatin1String("right") ? TilePosition::right(reference)
                                                          : TilePosition::below(reference));
        QCOMPARE(layout.describe(*model), expected);
        QCOMPARE(m_alerts->alerts().size(), alert ? 1 : 0);
        // The app's entry is registered, except when the alert stopped the addition.
        QCOMPARE(m_preferences->apps().size(), alert ? 0 : 1);
        // Finds the added tile as the one the grid did not make. It must start with the pattern of
        // the tile it was placed next to.
        if (expected.contains(QLatin1Char('N'))) {
            const auto added = model->allTiles();
            for (const auto &tile : added) {
                if (!layout.byName.values().contains(tile)) {
                    QCOMPARE(tile->regex(), reference->regex());
                }
            }
        }
    }

    void theTooManyRowsAlertCarriesTheLimitAndOpensTheSettings() {
        setGeneral([](GeneralPreferences &general) {
            general.maximumColumns = 1;
            general.maximumRows = 2;
        });
        Grid layout(QStringLiteral("A|B"));
        auto model = makeModel();
        model->setTiles(layout.rows);
        // B stands in the second row and the limit is two, so a row below it is one too many.
        model->addTile(TilePosition::below(layout.byName[QStringLiteral("B")].get()));
        QCOMPARE(m_alerts->alerts().size(), 1);
        const Alert &alert = m_alerts->alerts().first();
        QCOMPARE(alert.title(), Localizable::string(QStringLiteral("CouldNotCreateTile")));
        // A title equal to its key would mean that no text was found for it, and the comparison
        // above would pass all the same.
        QVERIFY(alert.title() != QLatin1String("CouldNotCreateTile"));
        // The limit of 2 must stand in the message, and a percent sign left over would mean that
        // its placeholder was not filled in.
        QVERIFY2(alert.message().contains(QLatin1String("2")), qPrintable(alert.message()));
        QVERIFY(!alert.message().contains(QLatin1Char('%')));
        QCOMPARE(alert.buttonTitles(),
                 (QStringList{Localizable::string(QStringLiteral("OpenSettings")),
                              QStringLiteral("OK")}));

        // Another tab is selected first, so that the change to the general tab can be told from
        // the starting state.
        m_preferences->setPreferencesSelectedTab(PreferencesTab::appsSettings);
        QSignalSpy requested(m_preferences.get(), &PreferencesModel::settingsWindowRequested);
        // Button 1 is "OK" and asks for nothing; button 0 opens the settings. The indices follow
        // the order of the titles checked above.
        alert.runAction(1);
        QCOMPARE(requested.count(), 0);
        alert.runAction(0);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(m_preferences->preferencesSelectedTab(), PreferencesTab::general);

        // Once the window's model is gone the button still asks for the settings window, and
        // leaves the tab that was last asked for.
        const Alert kept = alert;
        model.reset();
        m_preferences->setPreferencesSelectedTab(PreferencesTab::automaticTiles);
        kept.runAction(0);
        QCOMPARE(requested.count(), 2);
        QCOMPARE(m_preferences->preferencesSelectedTab(), PreferencesTab::automaticTiles);
    }

    void anAddedTileTakesTheAppsColour() {
        AppSettings app(processName);
        app.defaultTileColor = TileColor::teal;
        m_preferences->setApps({app});
        // The grid comes from a file, because loading one causes no write of its own; the writes
        // counted below then belong to the added tile.
        writeFile(windowFilePath(processName),
                  layoutJson(
                      processName,
                      {QJsonObject{{"index", 0}, {"tiles", QJsonArray{storedTile("text", "a")}}}}));
        auto model = makeModel();
        QCOMPARE(model->allTiles().size(), 1);
        // Read after the load and before the addition, so only what addTile brings about is
        // counted.
        const int afterGrid = WindowFileWriter::writeCount();
        model->addTile(TilePosition::right(model->allTiles().first().get()));
        QCOMPARE(model->allTiles().size(), 2);
        QCOMPARE(model->allTiles().last()->backgroundColor(),
                 std::optional<TileColor>(TileColor::teal));
        // The colour write fires the copied hook, which saves.
        QTRY_VERIFY(WindowFileWriter::writeCount() > afterGrid);
    }

    void removal_data() {
        // The indices show that rows are not renumbered: without A, the row of B keeps 1 although
        // it is now the first. A row goes only when its last tile does.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<qint64>>("indices");
        QTest::newRow("from a row of two")
            << "A,B|C" << QStringList{"B"} << "A|C" << QList<qint64>{0, 1};
        QTest::newRow("emptied row dropped")
            << "A,B|C" << QStringList{"B", "C"} << "A" << QList<qint64>{0};
        QTest::newRow("indices kept") << "A|B" << QStringList{"A"} << "B" << QList<qint64>{1};
    }
    void removal() {
        QFETCH(QString, grid);
        QFETCH(QStringList, removed);
        QFETCH(QString, expected);
        QFETCH(QList<qint64>, indices);
        Grid layout(grid);
        auto model = makeModel();
        model->setTiles(layout.rows);
        QSignalSpy announced(model.get(), &AppModel::tilesChanged);
        for (const QString &name : removed) {
            model->removeTile(layout.byName[name].get());
        }
        // Each removal is announced once, whether or not it also empties a row.
        QCOMPARE(announced.count(), removed.size());
        QCOMPARE(layout.describe(*model), expected);
        QCOMPARE(rowIndices(*model), indices);
    }

    void aNewRowAfterRemovalRepeatsAnIndex() {
        setGeneral([](GeneralPreferences &general) {
            general.maximumColumns = 1;
            general.maximumRows = 3;
        });
        Grid layout(QStringLiteral("A|B|C"));
        auto model = makeModel();
        model->setTiles(layout.rows);
        // The rows left have the indices 0 and 2. The next row takes the number of rows, 2, as its
        // index, so 2 stands there twice. An index therefore cannot serve as a key to find a row.
        model->removeTile(layout.byName[QStringLiteral("B")].get());
        QCOMPARE(rowIndices(*model), (QList<qint64>{0, 2}));
        feed(*model, {QStringLiteral("fresh: 1")});
        QCOMPARE(rowIndices(*model), (QList<qint64>{0, 2, 2}));
    }

    void registerAppSettingsOnlyOnce() {
        auto model = makeModel();
        model->registerAppSettings();
        model->registerAppSettings();
        QCOMPARE(m_preferences->apps().size(), 1);
        // A model without a process name has nothing to register, so the list stays at the one
        // entry made above.
        AppModel nameless;
        nameless.setPreferences(m_preferences.get());
        nameless.registerAppSettings();
        QCOMPARE(m_preferences->apps().size(), 1);
    }

    // ---- Restoring -----------------------------------------------------------------------

    void restore_data() {
        // An empty content means that no file is written. "kinds" lists the tiles after loading,
        // "fileKept" whether the file is there afterwards, and "attention" how often the model
        // asks for attention. It asks only when the grid ends up empty and no alert was raised: a
        // failure already speaks through its alert.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("showDefaultTile");
        QTest::addColumn<QString>("alertTitle");
        QTest::addColumn<QString>("alertMessage");
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<int>("attention");

        const QString readError = QStringLiteral("Error reading file");
        const QString readMessage = QStringLiteral("Could not restore window for 'Proc'");
        const QString corrupted = QStringLiteral("The restoration data for 'Proc' is corrupted.");
        const QString deleted = QStringLiteral("The corrupted file was deleted.");
        const QByteArray good =
            layoutJson(processName, {QJsonObject{{"index", 0},
                                                 {"tiles", QJsonArray{storedTile("chart", "a"),
                                                                      storedTile("text", "b")}}}});
        // The file is well formed but carries another process's name. This is the one kind of
        // failure after which the file is deleted; one that cannot be read is kept for the user.
        const QByteArray otherName =
            layoutJson(QStringLiteral("Other"),
                       {QJsonObject{{"index", 0}, {"tiles", QJsonArray{storedTile("text", "b")}}}});
        const QByteArray noTiles =
            QJsonDocument(QJsonObject{{"processName", processName}}).toJson();
        const QByteArray badKind = layoutJson(
            processName,
            {QJsonObject{{"index", 0}, {"tiles", QJsonArray{storedTile("gauge", "a")}}}});
        // The good row stands first, so a restore that kept what it had read before the error
        // would leave a chart tile. The rows that use this expect none, only the default tile
        // where that is on.
        const QByteArray goodThenBad = layoutJson(
            processName,
            {QJsonObject{{"index", 0}, {"tiles", QJsonArray{storedTile("chart", "a")}}},
             QJsonObject{{"index", 1}, {"tiles", QJsonArray{storedTile("gauge", "b")}}}});
        const QByteArray empty = layoutJson(processName, {});
        const QStringList activity{QStringLiteral("activity")};

        QTest::newRow("no file, default tile") << QByteArray() << true << ""
                                               << "" << false << activity << 0;
        QTest::newRow("no file, no default tile") << QByteArray() << false << ""
                                                  << "" << false << QStringList() << 1;
        QTest::newRow("restored") << good << true << ""
                                  << "" << true << QStringList{"chart", "text"} << 0;
        QTest::newRow("another name's file")
            << otherName << true << corrupted << deleted << false << activity << 0;
        QTest::newRow("another name's file, no default tile")
            << otherName << false << corrupted << deleted << false << QStringList() << 0;
        QTest::newRow("missing tiles key")
            << noTiles << true << readError << readMessage << true << activity << 0;
        QTest::newRow("unknown tile kind")
            << badKind << false << readError << readMessage << true << QStringList() << 0;
        QTest::newRow("a good row, then a bad one")
            << goodThenBad << false << readError << readMessage << true << QStringList() << 0;
        QTest::newRow("a restore that fails after a good row, default tile")
            << goodThenBad << true << readError << readMessage << true << activity << 0;
        QTest::newRow("not JSON") << QByteArray("{\"processName\": ") << true << readError
                                  << readMessage << true << activity << 0;
        QTest::newRow("empty grid") << empty << true << ""
                                    << "" << true << activity << 0;
        QTest::newRow("empty grid, no default tile") << empty << false << ""
                                                     << "" << true << QStringList() << 1;
    }
    void restore() {
        QFETCH(QByteArray, content);
        QFETCH(bool, showDefaultTile);
        QFETCH(QString, alertTitle);
        QFETCH(QString, alertMessage);
        QFETCH(bool, fileKept);
        QFETCH(QStringList, kinds);
        QFETCH(int, attention);
        setGeneral([&](GeneralPreferences &general) { general.showDefaultTile = showDefaultTile; });
        const QString path = windowFilePath(processName);
        if (!content.isEmpty()) {
            writeFile(path, content);
        }

        // Set up by hand and not by makeModel, because the spy has to listen before loadTiles
        // runs. The order of the calls is the same as there and must stay so.
        auto model = std::make_unique<AppModel>(fastIntervals());
        QSignalSpy attentionSpy(model.get(), &AppModel::attentionRequested);
        model->setShouldUpdate(false);
        model->setProcessName(processName);
        model->setPreferences(m_preferences.get());
        model->setAlertQueue(m_alerts.get());
        model->loadTiles();
        model->setShouldUpdate(true);

        QStringList restoredKinds;
        for (const auto &tile : model->allTiles()) {
            restoredKinds.append(TileTypes::rawValue(tile->tileType()));
        }
        QCOMPARE(restoredKinds, kinds);
        QCOMPARE(attentionSpy.count(), attention);
        if (alertTitle.isEmpty()) {
            QCOMPARE(m_alerts->alerts().size(), 0);
        } else {
            QCOMPARE(m_alerts->alerts().size(), 1);
            QCOMPARE(m_alerts->alerts().first().title(), alertTitle);
            QCOMPARE(m_alerts->alerts().first().message(), alertMessage);
            QCOMPARE(m_alerts->alerts().first().buttonTitles(), QStringList{"Close"});
        }
        QCOMPARE(QFile::exists(path), fileKept);
        if (fileKept) {
            // Restoring never writes the file back.
            QTest::qWait(60);
            WindowFileWriter::waitForDone();
            QCOMPARE(readFile(path), content);
        }
    }

    void restoredTilesSaveTheirChanges() {
        writeFile(windowFilePath(processName),
                  layoutJson(processName,
                             {QJsonObject{{"index", 0},
                                          {"tiles", QJsonArray{storedTile("text", "old")}}}}));
        auto model = makeModel();
        // The change is made on the tile and not through the model, so it reaches the file only if
        // tiles that came from a file are wired for saving like new ones.
        model->allTiles().first()->setRegex(QStringLiteral("new (\\d+)"));
        QTRY_VERIFY(readFile(windowFilePath(processName)).contains("new"));
        const auto saved = QJsonDocument::fromJson(readFile(windowFilePath(processName))).object();
        QCOMPARE(saved.value("processName").toString(), processName);
        QCOMPARE(saved.value("tiles").toArray().first().toObject().value("index").toInt(), 0);
    }

    // The file that could not be read is replaced only after it was moved aside: the user's
    // layout stays recoverable.
    void anUnreadableFileIsMovedAsideBeforeTheFirstSave() {
        const QString path = windowFilePath(processName);
        // The name is right but the list of tiles is broken, so the file fails as unreadable and
        // not as another process's.
        const QByteArray damaged("{\"processName\": \"Proc\", \"tiles\": [{]");
        writeFile(path, damaged);
        setGeneral([](GeneralPreferences &general) { general.showDefaultTile = true; });
        auto model = makeModel();
        QCOMPARE(m_alerts->alerts().size(), 1);
        // Loading raises the alert but leaves the file in place; only the first change, below,
        // moves it aside.
        QCOMPARE(readFile(path), damaged);
        model->allTiles().first()->setHistoryLength(5);
        QTRY_VERIFY(readFile(path) != damaged);
        WindowFileWriter::waitForDone();
        // What follows ".damaged-" in the name is left open. One such file must exist, and it must
        // hold the damaged bytes unchanged.
        const QStringList aside =
            QDir(QFileInfo(path).path()).entryList({QFileInfo(path).fileName() + ".damaged-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(QFileInfo(path).path() + QLatin1Char('/') + aside.first()), damaged);
        QVERIFY(QJsonDocument::fromJson(readFile(path)).isObject());
    }

    void keepingLayoutsOffReadsAndWritesNothing() {
        const QString path = windowFilePath(processName);
        const QByteArray stored =
            layoutJson(processName,
                       {QJsonObject{{"index", 0}, {"tiles", QJsonArray{storedTile("text", "a")}}}});
        writeFile(path, stored);
        // Set before the model is made, so that loading sees it. The stored text tile then does
        // not come back, and the default activity tile stands in its place.
        setGeneral([](GeneralPreferences &general) {
            general.persistTilesPerApp = false;
            general.showDefaultTile = true;
        });
        const int writes = WindowFileWriter::writeCount();
        auto model = makeModel();
        QCOMPARE(model->allTiles().size(), 1);
        QCOMPARE(model->allTiles().first()->tileType(), TileType::activity);
        // Makes a new tile, a change that would be saved if layouts were kept; the unchanged count
        // and bytes below show that it is not.
        feed(*model, {QStringLiteral("fresh: 1")});
        QTest::qWait(60);
        WindowFileWriter::waitForDone();
        QCOMPARE(WindowFileWriter::writeCount(), writes);
        QCOMPARE(readFile(path), stored);
    }

    void theDefaultTile() {
        Grid layout(QStringLiteral("A"));
        auto model = makeModel();
        model->setTiles(layout.rows);
        // With A already in the grid, the default tile goes behind it in the same row; it does not
        // need an empty grid.
        model->addDefaultTile();
        QCOMPARE(layout.describe(*model), QStringLiteral("A,N"));
        const auto tile = model->allTiles().last();
        QCOMPARE(tile->tileType(), TileType::activity);
        QCOMPARE(tile->regex(), QStringLiteral(".+"));
        QCOMPARE(tile->headline(), Localizable::string(QStringLiteral("Activity")));
        QCOMPARE(tile->autoCapture()->id, QStringLiteral("activity"));
        // A single blank is enough for ".+" to match, so the tile has a match and counts as
        // updated before any log line has come in.
        QCOMPARE(tile->autoCaptureString(), std::optional<QString>(QStringLiteral(" ")));
        QVERIFY(tile->autoCaptureMatch().has_value());
        QVERIFY(tile->didUpdate());
    }

    // ---- Saving --------------------------------------------------------------------------

    // Ten changes closer together than the interval make one write. The gaps are measured,
    // so a stalled machine can only skip the exact count, never fail it.
    void aBurstOfChangesWritesOnce() {
        AppModel::Intervals intervals = fastIntervals();
        // Nine pauses of 20 ms make about 180 ms, so all ten changes fall within one save interval
        // of 300 ms.
        intervals.save = 300ms;
        setGeneral([](GeneralPreferences &general) { general.showDefaultTile = true; });
        auto model = makeModel(processName, intervals);
        const int before = WindowFileWriter::writeCount();
        QElapsedTimer gap;
        qint64 largestGap = 0;
        const auto tile = model->allTiles().first();
        for (int i = 0; i < 10; ++i) {
            // The gap runs from one change to the next, so the first change has none to measure.
            if (i > 0) {
                QTest::qWait(20);
                largestGap = std::max(largestGap, gap.elapsed());
            }
            gap.start();
            tile->setHistoryLength(i + 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(WindowFileWriter::writeCount() > before, 5000);
        // Leaves a moment in which a second write could show up before the count is read.
        QTest::qWait(100);
        WindowFileWriter::waitForDone();
        if (largestGap < 300) {
            QCOMPARE(WindowFileWriter::writeCount(), before + 1);
        }
        const auto saved = QJsonDocument::fromJson(readFile(windowFilePath(processName))).object();
        const auto stored = saved["tiles"].toArray()[0].toObject()["tiles"].toArray()[0].toObject();
        // The one write must carry the last of the ten values; a snapshot taken at the first
        // change would hold 1.
        QCOMPARE(stored["historyLength"].toInt(), 10);
    }

    void aChangeJustBeforeReleaseIsWritten() {
        AppModel::Intervals intervals = fastIntervals();
        // With a delay of an hour the timer cannot be what writes the file, so the release of the
        // model has to do it.
        intervals.save = 1h;
        auto model = makeModel(processName, intervals);
        model->setTiles({new TileRow(0, {tileWithPattern(QStringLiteral("released (\\d+)"))})});
        // Makes sure that nothing was written before the release, or the check at the end would
        // prove nothing.
        QVERIFY(!QFile::exists(windowFilePath(processName)));
        model.reset();
        WindowFileWriter::waitForDone();
        QVERIFY(readFile(windowFilePath(processName)).contains("released"));
    }

    void aChangeJustBeforeQuitIsWritten() {
        AppModel::Intervals intervals = fastIntervals();
        // As in the case before, an hour's delay rules the timer out; here the model stays alive,
        // and the end of the application has to bring the write.
        intervals.save = 1h;
        auto model = makeModel(processName, intervals);
        model->setTiles({new TileRow(0, {tileWithPattern(QStringLiteral("quitting (\\d+)"))})});
        QVERIFY(!QFile::exists(windowFilePath(processName)));
        // What QCoreApplication::exec() emits on its way out; the handler waits for the write.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        // The signal was delivered directly, so its handlers have already returned and the file is
        // read without a further wait. The call above goes by name because aboutToQuit is a
        // private signal that other code cannot emit.
        QVERIFY(readFile(windowFilePath(processName)).contains("quitting"));
    }

    void aFailedWriteQueuesItsAlert() {
        auto model = makeModel();
        // A folder where the window file should be makes every write fail.
        QVERIFY(QDir().mkpath(windowFilePath(processName)));
        model->setTiles({new TileRow(0, {tileWithPattern(QStringLiteral("a"))})});
        // The save comes after its delay and its failure is reported later still, so the case
        // polls for the alert.
        QTRY_COMPARE(m_alerts->alerts().size(), 1);
        QCOMPARE(m_alerts->alerts().first().title(), QStringLiteral("Error writing file"));
        QCOMPARE(m_alerts->alerts().first().message(),
                 QStringLiteral("Could not persist window data for 'Proc'"));
        QDir(windowFilePath(processName)).removeRecursively();
    }

    void savingIsOffWhileConfiguring() {
        const int before = WindowFileWriter::writeCount();
        // The default tile is added while the model is set up, which changes the grid at a time
        // when nothing may be saved. After three save delays there must be neither a write nor a
        // file.
        setGeneral([](GeneralPreferences &general) { general.showDefaultTile = true; });
        auto model = makeModel();
        QTest::qWait(60);
        WindowFileWriter::waitForDone();
        QCOMPARE(WindowFileWriter::writeCount(), before);
        QVERIFY(!QFile::exists(windowFilePath(processName)));
    }

    // ---- The log source ------------------------------------------------------------------

    void replayFeedsTheTiles() {
        const QString path = m_home.filePath(QStringLiteral("replay.log"));
        // One file with the awkward cases: an empty line, a line ending in CR LF, a line that
        // matches nothing, a control message in the middle and a last line without an end.
        writeFile(path, "cpu: 5\n\ncpu: 7\r\nother line\n$sys:initialize\ncpu: 9");
        auto model = makeModel();
        auto tile = tileWithPattern(QStringLiteral("cpu: (\\d+)"));
        model->setTiles({new TileRow(0, {tile})});
        auto provider = std::make_unique<ReplayInputProvider>(path);
        bool finished = false;
        provider->setFinished([&] { finished = true; });
        model->setInputProvider(std::move(provider));
        model->startInput();
        QTRY_VERIFY(finished);
        MainQueue::runPending();
        // Every line of the burst is handled before the values it captured are written, so the
        // reset comes first: it counts one, then 5, 7 and 9 count one each.
        QCOMPARE(tile->value(), QStringLiteral("9"));
        QCOMPARE(tile->updatesCount(), 4);
        // "other line" has no shape that a group takes, so it must not have added a tile.
        QCOMPARE(model->allTiles().size(), 1);
    }

    // A followed file hands over each line as it is; the tiles take them as the texts of
    // any other source.
    void aFollowedFileFeedsTheTiles() {
        const QString path = m_home.filePath(QStringLiteral("followed.log"));
        // The bytes C3 A9 are a valid UTF-8 letter in front of a match, while FF can never occur
        // in UTF-8. The values 5, 7, 8 and 9 make the four updates checked below.
        writeFile(path, "cpu: 5\n\ncpu: 7\r\nother line\ncaf\xC3\xA9 cpu: 8\n\xFF\ncpu: 9\n");
        auto model = makeModel();
        auto tile = tileWithPattern(QStringLiteral("cpu: (\\d+)"));
        auto other = tileWithPattern(QStringLiteral("^(\\S+) line$"));
        model->setTiles({new TileRow(0, {tile, other})});
        LogInputConfiguration config;
        config.appName = path;
        auto provider = std::make_unique<FileStreamInputProvider>(config);
        // The case is about a source that hands over single lines, so it first makes sure that
        // this one does.
        QVERIFY(provider->deliversLines());
        model->setInputProvider(std::move(provider));
        model->startInput();
        QTRY_COMPARE_WITH_TIMEOUT(tile->value(), QStringLiteral("9"), 20000);
        QCOMPARE(tile->updatesCount(), 4);
        QCOMPARE(other->value(), QStringLiteral("other"));
        // The line that is not UTF-8 stands in as one text that neither a tile nor a group takes.
        QCOMPARE(model->allTiles().size(), 2);
        // Stops the source, which would otherwise go on following the file.
        model->shutdown();
    }

    void aSourceThatEndsBadlyIsWarnedAboutAndRestarted() {
        setGeneral([](GeneralPreferences &general) { general.showDefaultTile = true; });
        auto model = makeModel();
        const QString path = m_home.filePath(QStringLiteral("empty.log"));
        writeFile(path, "");
        auto provider = std::make_unique<ReplayInputProvider>(path);
        // The model becomes the owner of the provider; this pointer stays good as long as the
        // model keeps it.
        ReplayInputProvider *source = provider.get();
        // The first run ends with status 1, which brings the warning. The handler below then
        // clears the status, so the restarted source stays up and goes on to "connecting" and
        // "connected": three captions in all.
        source->setEndStatus(1);
        source->setConnectedDelay(10ms);
        model->setInputProvider(std::move(provider));
        const auto tile = model->allTiles().first();
        QStringList captions;
        // Connected before the input starts, so that the first caption is not missed.
        connect(tile.get(), &TileModel::autoCaptureHeadlineChanged, this,
                [&](const std::optional<QString> &headline) {
                    captions.append(headline.value_or(QString()));
                    // From the first restart on the source keeps running.
                    source->setEndStatus(std::nullopt);
                });
        model->startInput();
        QTRY_COMPARE(captions.size(), 3);
        QCOMPARE(captions, (QStringList{AppModel::logAccessWarning(), AppModel::connectingText(),
                                        AppModel::connectedText()}));
        QCOMPARE(tile->externallySetKind(), HeadlineKind::headlineText);
        // Two runs: the one that ended badly and its restart. More would mean that the source was
        // restarted although it kept running.
        QCOMPARE(source->runCount(), 2);
        QCOMPARE(source->stopCount(), 1);
    }

    void aFileThatCannotBeFollowedSaysSo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("warning");
        // The second row plays a replay under a file's path as the name. It gets the file warning,
        // which shows that the caption goes by the name and not by the kind of source.
        QTest::newRow("process") << processName << "replay" << AppModel::logAccessWarning();
        QTest::newRow("followed file that ended badly")
            << "/var/log/quorbel-test.log"
            << "replay" << AppModel::fileAccessWarning();
        QTest::newRow("refused device") << "/dev/null"
                                        << "file" << AppModel::fileAccessWarning();
        QTest::newRow("unreachable path") << "loop/app.log"
                                          << "file" << AppModel::fileAccessWarning();
    }

    // The caption names what could not be read: the system log of a process, or the file.
    void aFileThatCannotBeFollowedSaysSo() {
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(QString, warning);
        setGeneral([](GeneralPreferences &general) { general.showDefaultTile = true; });
        // The row gives only a marker; here it becomes a path in the temporary home that leads
        // through the link.
        if (name.startsWith(QLatin1String("loop/"))) {
            // A link to itself: the path cannot be reached (ELOOP), which tail would retry.
            const QString loop = m_home.filePath(QStringLiteral("loop"));
            QFile::remove(loop);
            QVERIFY(QFile::link(loop, loop));
            name = m_home.filePath(name);
        }
        auto model = makeModel(name);
        // The replay stands in for a source that starts and then ends with status 1; the other
        // rows use the real follower, which has to find out by itself that the name cannot be
        // read.
        if (source == QLatin1String("replay")) {
            const QString path = m_home.filePath(QStringLiteral("empty.log"));
            writeFile(path, "");
            auto provider = std::make_unique<ReplayInputProvider>(path);
            provider->setEndStatus(1);
            model->setInputProvider(std::move(provider));
        } else {
            LogInputConfiguration configuration;
            configuration.appName = name;
            model->setInputProvider(std::make_unique<FileStreamInputProvider>(configuration));
        }
        const auto tile = model->allTiles().first();
        model->startInput();
        // "Connecting..." may come first; the warning follows once the source gives up.
        QTRY_COMPARE(tile->autoCaptureHeadline().value_or(QString()), warning);
        model->shutdown();
    }

    // The restart comes when it says, not up to 5 % early or late as with a coarse timer.
    void theRestartIsTimedPrecisely() {
        // Uses the program's own intervals and not the fast ones, so that the real delay of 5000
        // ms is checked.
        auto model = makeModel(processName, AppModel::Intervals{});
        // The timer is found by its object name, so renaming it in the model breaks this case.
        const auto *timer = model->findChild<QTimer *>(QStringLiteral("restartTimer"));
        QVERIFY(timer);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(timer->isSingleShot());
        // A bad end arms the timer even though no source was set, so the case needs none and does
        // not have to wait five seconds.
        model->handleTermination(1);
        QVERIFY(timer->isActive());
        model->shutdown();
        QVERIFY(!timer->isActive());
    }

    void aWindowWithoutActivityTileIsRestartedToo() {
        auto model = makeModel();
        const QString path = m_home.filePath(QStringLiteral("empty.log"));
        writeFile(path, "");
        auto provider = std::make_unique<ReplayInputProvider>(path);
        ReplayInputProvider *source = provider.get();
        // The status is never cleared, so each run ends badly; reaching three runs shows that the
        // restart repeats and does not happen just once. init has switched the default tile off,
        // so there is no tile to carry a caption.
        source->setEndStatus(3);
        model->setInputProvider(std::move(provider));
        model->startInput();
        QTRY_VERIFY(source->runCount() >= 3);
    }

    void shutdownCancelsARestartAndStopsTheSource() {
        AppModel::Intervals intervals = fastIntervals();
        // At 50 ms the restart is still pending when shutdown is called right after the failure.
        // The wait of 150 ms is three times as long, so a restart that was not cancelled would
        // raise the run count to 2.
        intervals.restart = 50ms;
        auto model = makeModel(processName, intervals);
        auto provider = std::make_unique<ReplayInputProvider>(QStringLiteral("/nonexistent"));
        ReplayInputProvider *source = provider.get();
        model->setInputProvider(std::move(provider));
        model->startInput();
        model->handleTermination(1);
        model->shutdown();
        QVERIFY(!source->isRunning());
        QTest::qWait(150);
        QCOMPARE(source->runCount(), 1);
    }

    void reopenRequestsResetTheTiles() {
        auto model = makeModel();
        auto tile = tileWithPattern(QStringLiteral("(.+)"));
        model->setTiles({new TileRow(0, {tile})});
        feed(*model, {QStringLiteral("a"), QStringLiteral("b")});
        QSignalSpy resets(tile.get(), &TileModel::didReset);
        // The controller listens only from a moment after its construction on.
        for (int i = 0; i < 500 && resets.count() == 0; ++i) {
            // Each round first posts another process's name, which must have no effect, and then
            // this model's. The loop ends with the first reset and gives up after 500 rounds of 10
            // ms, about five seconds.
            Notifications::shared().postOpenProcessName(QStringLiteral("Another"));
            Notifications::shared().postOpenProcessName(processName);
            QTest::qWait(10);
        }
        // Exactly one reset: the name that is not this model's must not have added another.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(tile->value(), QString());
        QCOMPARE(tile->updatesCount(), 1);
    }

    void theDebugHotKeyResetsTheLastBoundWindow() {
        auto first = makeModel();
        auto second = makeModel(QStringLiteral("Second"));
        auto a = tileWithPattern(QStringLiteral("(.+)"));
        auto b = tileWithPattern(QStringLiteral("(.+)"));
        first->setTiles({new TileRow(0, {a})});
        second->setTiles({new TileRow(0, {b})});
        // There is one debug hot key for all windows. The second binding takes it over from the
        // first, so only the tile of the second model is reset.
        first->bindDebugHotKey();
        second->bindDebugHotKey();
        QSignalSpy resetA(a.get(), &TileModel::didReset);
        QSignalSpy resetB(b.get(), &TileModel::didReset);
        Notifications::shared().postDebugHotKey();
        QCOMPARE(resetA.count(), 0);
        QCOMPARE(resetB.count(), 1);
    }

    void currentIsTheNewestLivingController() {
        auto first = std::make_unique<AppModel>(fastIntervals());
        QCOMPARE(AppModel::current(), first.get());
        auto second = std::make_unique<AppModel>(fastIntervals());
        QCOMPARE(AppModel::current(), second.get());
        // Releasing the newest model does not bring the older one back: current() turns null
        // although the first is still alive, so callers have to expect null.
        second.reset();
        QCOMPARE(AppModel::current(), nullptr);
    }
};

// A core application is enough: the models need an event loop for their timers and queued work,
// and aChangeJustBeforeQuitIsWritten needs the application object, but no case opens a window.
QTEST_GUILESS_MAIN(AppModelTest)
#include "appmodel_test.moc"
