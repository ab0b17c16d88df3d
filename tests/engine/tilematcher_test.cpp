#include "engine/allowedheadlinecharacters.h"
#include "engine/appmodel.h"
#include "engine/autocapturegroup.h"
#include "engine/capturegroups.h"
#include "engine/linescanner.h"
#include "engine/numerictext.h"
#include "engine/prefilter.h"
#include "engine/tilematcher.h"
#include "engine/tilemodel.h"
#include "engine/tilerow.h"
#include "platform/mainqueue.h"
#include "storage/alertqueue.h"
#include "storage/appsettings.h"
#include "storage/preferencesmodel.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Patterns of every kind the matcher meets: plain ones the prefilter takes, caseless
// non-ASCII ones, an optional group 1, anchors, an empty-able group, and constructs that
// Hyperscan refuses or that are left to PCRE2 (back-references, look-behind, \p, \x{…}).
const QStringList patterns = {
    QStringLiteral("cpu: ([0-9]+)"),
    QStringLiteral("temp = ([0-9.]+)"),
    QStringLiteral("\\[queue\\] (\\d+)"),
    QStringLiteral("user '([^']+)'"),
    QStringLiteral("GRÖSSE: (\\d+)"),
    QStringLiteral("k: (\\w+)"),
    QStringLiteral("state(?: (on|off))?!"),
    QStringLiteral("^level (\\w+)$"),
    QStringLiteral("(x*)end"),
    QStringLiteral("(\\w+) \\1 again"),
    QStringLiteral("(?<=id=)(\\d+)"),
    QStringLiteral("\\p{Lu}(\\d)"),
    QStringLiteral("\\x{212A}elvin (\\d+)"),
    QStringLiteral("straße=(\\S+)"),
};

// Pieces of lines: words the patterns look for (in other cases too), non-ASCII letters whose
// case folding crosses into ASCII (Kelvin sign, long s), bytes that are not UTF-8, and every
// line terminator.
const std::vector<std::string> pieces = {
    "cpu: ",
    "CPU: ",
    "temp = ",
    "[queue] ",
    "[QUEUE] ",
    "user '",
    "'",
    "grösse: ",
    "Größe: ",
    "k: ",
    "\xE2\x84\xAA: ",
    "state",
    " on",
    " off",
    "!",
    "level ",
    "LEVEL ",
    "xxend",
    "end",
    "word word again",
    "Word word AGAIN",
    "id=",
    "A",
    "\xC3\x84",
    "\xE2\x84\xAA"
    "elvin ",
    "kelvin ",
    "stra\xC3\x9F"
    "e=",
    "STRASSE=",
    "stra\xC5\xBF"
    "se=",
    "42",
    "7.5",
    "alice",
    " ",
    "  ",
    "\xFF",
    "\xC3",
    "\xE2\x80",
    "\xED\xA0\x80",
    "\n",
    "\x0B",
    "\x0C",
    "\r",
    "\r\n",
    "\xC2\x85",
    "\xE2\x80\xA8",
    "\xE2\x80\xA9",
    "\xC2",
    "\xE2\x80\xAA",
};

// Joins one to eight pieces with nothing between them (bounded(8) gives 0 to 7). Terminators are
// among the pieces, so a text can hold several lines, and a cut-off UTF-8 sequence can stand right
// before a word a pattern looks for.
std::string makeText(QRandomGenerator &random) {
    std::string text;
    const int count = 1 + int(random.bounded(8));
    for (int i = 0; i < count; ++i) {
        text += pieces[random.bounded(quint32(pieces.size()))];
    }
    return text;
}

// The seed fixes the whole sequence, so a failing row fails with the same texts on the next run.
std::vector<std::string> makeTexts(quint32 seed, int count) {
    QRandomGenerator random(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(makeText(random));
    }
    return texts;
}

// Makes new tiles on each call, so sets never share state. Without the activity tile, tile i has
// pattern i; with it the patterns move up by one, and tile 2 has pattern 1.
QList<TileModelPtr> makeTiles(bool withActivity) {
    QList<TileModelPtr> tiles;
    if (withActivity) {
        auto activity = TileModel::create();
        activity->setTileType(TileType::activity);
        tiles.append(activity);
    }
    for (const QString &pattern : patterns) {
        auto tile = TileModel::create();
        tile->setRegex(pattern);
        tiles.append(tile);
    }
    return tiles;
}

// Every value a tile is given, in order.
struct Recorder {
    // A tile that never announced a value has no entry, and value() then returns an empty list.
    QHash<const TileModel *, QStringList> values;

    // The connection keeps a pointer to this recorder, so the recorder must stay at its address
    // until the context is destroyed or the tile is gone.
    void watch(const TileModelPtr &tile, QObject *context) {
        QObject::connect(tile.get(), &TileModel::valueChanged, context,
                         [this, t = tile.get()](const QString &value) { values[t].append(value); });
    }
};

// A random pattern from the constructs where Hyperscan's reading and PCRE2's could part: case
// rules switched inline and in groups, back-references, classes, anchors and quantifiers over
// a small alphabet. Not every one compiles; those are skipped.
QString randomPattern(QRandomGenerator &random, int depth = 0) {
    static const QStringList atoms = {
        u"a"_s,      u"A"_s,     u"b"_s,    u"x"_s,   u":"_s,   u"[a-z]"_s,
        u"."_s,      u"\\d"_s,   u"\\w"_s,  u"\\1"_s, u"\\1"_s, u"\\1"_s,
        u"\\g{1}"_s, u"(?-i)"_s, u"(?i)"_s, u"^"_s,   u"$"_s,
    };
    static const QStringList opens = {u"("_s,     u"("_s,   u"("_s,    u"(?-i:"_s,
                                      u"(?-i:"_s, u"(?:"_s, u"(?i:"_s, u"(?<n>"_s};
    static const QStringList quantifiers = {u"*"_s, u"+"_s, u"?"_s, u"{1,2}"_s};
    QString pattern;
    const int count = depth > 0 ? 1 + int(random.bounded(2)) : 1 + int(random.bounded(4));
    for (int i = 0; i < count; ++i) {
        if (depth < 2 && random.bounded(5) < 2) {
            pattern += opens.at(random.bounded(int(opens.size()))) +
                       randomPattern(random, depth + 1) + u')';
        } else {
            const QString atom = atoms.at(random.bounded(int(atoms.size())));
            pattern += atom == u"\\1"_s && random.bounded(4) == 0 ? u"\\k<n>"_s : atom;
        }
        if (random.bounded(5) == 0) {
            pattern += quantifiers.at(random.bounded(int(quantifiers.size())));
        }
    }
    if (random.bounded(10) == 0) {
        pattern += u'|' + randomPattern(random, depth + 1);
    }
    return pattern;
}

std::string randomLine(QRandomGenerator &random) {
    static constexpr std::string_view alphabet = "aAaAbBxX1:";
    std::string line;
    const int length = int(random.bounded(7));
    for (int i = 0; i < length; ++i) {
        line += alphabet[random.bounded(int(alphabet.size()))];
    }
    return line;
}

std::string_view view(const std::string &text) {
    return text;
}

// Turns captures into strings that QCOMPARE can compare and print: slot 0 with the value 42
// becomes "0 42".
QStringList slotsAndValues(const std::vector<TileMatcher::Capture> &captures) {
    QStringList all;
    for (const auto &capture : captures) {
        all << QString::number(capture.slot) + u' ' +
                   QString::fromUtf8(capture.value.data(), qsizetype(capture.value.size()));
    }
    return all;
}

// Texts of every shape the groups know, for a window that makes its tiles itself: colon pairs,
// quoted values, "=" pairs, labels, signposts, headings that are ignored or hold characters a
// heading may not, headings beyond ASCII, lines no group takes, and texts of several lines.
std::string makeAutomaticText(QRandomGenerator &random) {
    static const std::vector<std::string> headings = {"cpu",
                                                      "Memory",
                                                      "queue depth",
                                                      "temp",
                                                      "errors",
                                                      "disk io",
                                                      "retry_count",
                                                      "rate-$",
                                                      "Opened ranges",
                                                      "skip",
                                                      "Skip",
                                                      "a.b",
                                                      "x/y",
                                                      "Gr\xC3\xB6\xC3\x9F"
                                                      "e",
                                                      "\xE6\xB8\xA9\xE5\xBA\xA6",
                                                      "k",
                                                      "K",
                                                      "session",
                                                      "sessions",
                                                      "CPU"};
    const auto pick = [&](const std::vector<std::string> &from) {
        return from[random.bounded(quint32(from.size()))];
    };
    const std::string heading = pick(headings);
    const std::string value =
        std::to_string(random.bounded(1000)) + (random.bounded(4) == 0   ? "%"
                                                : random.bounded(5) == 0 ? " ms"
                                                                         : "");
    std::string text;
    switch (random.bounded(9)) {
    case 0:
    case 1:
    case 2:
        text = heading + ": " + value;
        break;
    case 3:
        text = heading + " '" + value + "'";
        break;
    case 4:
        text = heading + " = " + value;
        break;
    case 5:
        text = "[" + heading + "] " + value;
        break;
    case 6:
        text = "signpostEvent:" + pick({"load", "Load", "parse", "a.b"}) + ":" +
               pick({"begin", "end"}) + "-" + std::to_string(700000000 + random.bounded(100));
        break;
    case 7:
        text = pick({"\xF0\x9F\x98\x80 ", "note ", "", "  "}) + heading + ":  " + value;
        break;
    default:
        text = pick({"request finished", "nothing here", "cpu:", ": 5", "cpu :x"});
        break;
    }
    if (random.bounded(6) == 0) {
        text += pick({"\n", "\r\n", "\xE2\x80\xA8"}) + makeAutomaticText(random);
    }
    return text;
}

// What a window makes of its texts by the rules themselves, one text at a time, with none of
// the window's shortcuts: every tile tries every line; a text no tile matched goes to the
// signpost group and then to the enabled groups, each searched in the whole text; a tile is
// placed in the topmost of the rows with the fewest tiles, or a new row, or not at all, which
// ends the text. Values are recorded in the order the tiles take them.
struct ReferenceWindow {
    struct Tile {
        QString pattern;
        QString heading;
        Regex regex;
        QStringList values;
    };
    qint64 maximumColumns = 0;
    qint64 maximumRows = 0;
    QSet<QString> ignored;
    QList<AutoCaptureGroup> groups;
    std::vector<std::vector<int>> rows;
    std::vector<Tile> tiles;

    void takeValues(Tile &tile, std::string_view text, bool &matched) {
        LineScanner::forEachLine(text, [&](std::string_view line, bool) {
            const Regex::Found found = tile.regex.find(line, 1);
            matched = matched || found.matched;
            if (found.groupSet) {
                tile.values.append(
                    QString::fromUtf8(found.group.data(), qsizetype(found.group.size())));
            }
        });
    }

    void feed(std::string_view text) {
        bool matched = false;
        for (Tile &tile : tiles) {
            takeValues(tile, text, matched);
        }
        if (matched) {
            return;
        }
        for (const AutoCaptureGroup &group : groups) {
            if (!group.isEnabled) {
                continue;
            }
            const auto match = CaptureGroups::compile(group).match(text);
            if (!match) {
                continue;
            }
            const auto heading = CaptureGroups::headingPattern(group, *match);
            if (!heading || ignored.contains(heading->second) ||
                !AllowedHeadlineCharacters::allows(heading->second)) {
                continue;
            }
            if (rows.empty()) {
                rows.emplace_back();
            }
            std::size_t row = 0;
            for (std::size_t r = 1; r < rows.size(); ++r) {
                if (rows[r].size() < rows[row].size()) {
                    row = r;
                }
            }
            if (qint64(rows[row].size()) >= maximumColumns) {
                if (qint64(rows.size()) >= maximumRows) {
                    return;
                }
                row = rows.size();
                rows.emplace_back();
            }
            rows[row].push_back(int(tiles.size()));
            tiles.push_back({heading->first,
                             heading->second,
                             Regex::compile(heading->first, Regex::CaseSensitivity::Insensitive),
                             {}});
            bool ignoredMatch = false;
            takeValues(tiles.back(), text, ignoredMatch);
            if (!tiles.back().values.isEmpty()) {
                inferFromFirstValue(tiles.back(), text);
            }
        }
    }

    // A tile made from a signpost text takes the signpost's name as its heading at its first
    // value, unless that value makes it a progress or toggle tile.
    static void inferFromFirstValue(Tile &tile, std::string_view text) {
        const QString first = tile.values.first().trimmed();
        if (first.endsWith(u'%') && isNumericText(QStringView(first).chopped(1))) {
            return;
        }
        if (QStringList{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("YES"),
                        QStringLiteral("NO")}
                .contains(first)) {
            return;
        }
        const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
        const QStringList parts = whole.split(u':');
        if (whole.startsWith(u"signpostEvent") && parts.size() >= 3) {
            tile.heading = parts.at(1);
        }
    }

    // The tiles in grid order.
    std::vector<const Tile *> grid() const {
        std::vector<const Tile *> ordered;
        for (const auto &row : rows) {
            for (const int index : row) {
                ordered.push_back(&tiles[std::size_t(index)]);
            }
        }
        return ordered;
    }
};

} // namespace

class TileMatcherTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Has to happen before a test creates a preferences or app model, so that their
        // directories are looked up in the temporary one.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    }

    void prefilteredAndPerTilePathsAgree_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("waitAfterEdit");
        QTest::newRow("edit taken at once") << 1u << 1;
        QTest::newRow("edit while the database compiles") << 2u << 0;
        QTest::newRow("another mix") << 3u << 1;
    }

    // The prefiltered matcher, the matcher without a prefilter and each tile matching on its
    // own agree on every text: whether a line matched, and each tile's values in order.
    void prefilteredAndPerTilePathsAgree() {
        QFETCH(quint32, seed);
        QFETCH(int, waitAfterEdit);
        const std::vector<std::string> texts = makeTexts(seed, 3000);

        QObject context;
        Recorder recorder;
        // Three separate sets with the same patterns: the first is fed tile by tile, the others
        // only serve the matchers. The rows are declared ahead of the matchers that get pointers
        // to them, and so are destroyed later.
        const QList<TileModelPtr> reference = makeTiles(false);
        const QList<TileModelPtr> plainTiles = makeTiles(false);
        const QList<TileModelPtr> filteredTiles = makeTiles(false);
        TileRow plainRow(0, plainTiles);
        TileRow filteredRow(0, filteredTiles);
        TileMatcher plain;
        plain.setPrefilterUse(TileMatcher::PrefilterUse::never);
        plain.setRows({&plainRow});
        TileMatcher filtered;
        filtered.setPrefilterUse(TileMatcher::PrefilterUse::always);
        filtered.setRows({&filteredRow});
        // Makes sure the prefilter is ready for the first text, or the early texts could go by
        // without it.
        filtered.waitForPrefilter();

        // Indexed by capture slot. With a single row and no activity tile, the slot equals the
        // pattern's index.
        QList<QStringList> plainValues(patterns.size());
        QList<QStringList> filteredValues(patterns.size());
        for (const auto &tile : reference) {
            recorder.watch(tile, &context);
        }
        std::vector<TileMatcher::Capture> captures;
        bool prefilterSeen = false;
        int wholeCompared = 0;
        for (std::size_t n = 0; n < texts.size(); ++n) {
            if (n == texts.size() / 2) {
                // A pattern edited while lines arrive: the prefilter lags behind the edit.
                for (const auto *tiles : {&reference, &plainTiles, &filteredTiles}) {
                    // Replaces "temp = ([0-9.]+)" in all three sets. From here on "cpu: 42" also
                    // gives this tile 42, which it did not before; a prefilter still built from
                    // the old pattern would rule that tile out and lose the value.
                    tiles->at(1)->setRegex(QStringLiteral("(?:temp|cpu)\\W+([0-9.]+)"));
                }
                // With 0 in the table the texts go on at once, while the database for the new
                // pattern may not be ready. The results have to agree all the same.
                if (waitAfterEdit) {
                    filtered.waitForPrefilter();
                }
            }
            const std::string_view text = view(texts[n]);
            bool referenceMatched = false;
            for (const auto &tile : reference) {
                // process() stands first on purpose: with the operands swapped, || would skip the
                // tiles after the first match and they would miss their values.
                referenceMatched = tile->process(text) || referenceMatched;
            }
            // match() appends to the vector, so what the previous text left has to go first.
            captures.clear();
            const bool plainMatched = plain.match(text, captures);
            for (const auto &capture : captures) {
                plainValues[capture.slot].append(
                    QString::fromUtf8(capture.value.data(), qsizetype(capture.value.size())));
            }
            captures.clear();
            const bool filteredMatched = filtered.match(text, captures);
            // Collected over the whole run, because a single text may rightly go without the
            // prefilter, for instance just after the edit.
            prefilterSeen = prefilterSeen || filtered.usedPrefilter();
            for (const auto &capture : captures) {
                filteredValues[capture.slot].append(
                    QString::fromUtf8(capture.value.data(), qsizetype(capture.value.size())));
            }
            QVERIFY2(!plain.usedPrefilter(), texts[n].c_str());
            QCOMPARE(plainMatched, referenceMatched);
            QCOMPARE(filteredMatched, referenceMatched);

            // A text that holds no terminator, handed over as one line, comes out the same.
            if (!text.empty() &&
                LineScanner::skipToTerminator(text.data(), 0, text.size()) == text.size()) {
                // The third argument tells the matcher that the text is one line. The condition
                // above makes that true: the search for a terminator ran to the end of the text.
                for (TileMatcher *matcher : {&plain, &filtered}) {
                    std::vector<TileMatcher::Capture> cut;
                    std::vector<TileMatcher::Capture> whole;
                    const bool cutMatched = matcher->match(text, cut);
                    const bool wholeMatched = matcher->match(text, whole, true);
                    QCOMPARE(wholeMatched, cutMatched);
                    QCOMPARE(slotsAndValues(whole), slotsAndValues(cut));
                }
                ++wholeCompared;
            }
        }
        // Lets work still waiting in the main queue run before the recorded values are read.
        MainQueue::runPending();
        // Guards against an empty proof: if nearly all texts held a terminator, the comparison
        // above would hardly have run.
        QVERIFY(wholeCompared > 100);
        if (Prefilter::isAvailable()) {
            QVERIFY(prefilterSeen);
        }
        // Counts the patterns that gave at least one value. There are 14, so the check below asks
        // for at least 11.
        int withValues = 0;
        for (qsizetype i = 0; i < patterns.size(); ++i) {
            const QStringList expected = recorder.values.value(reference.at(i).get());
            QCOMPARE(plainValues.at(i), expected);
            QCOMPARE(filteredValues.at(i), expected);
            withValues += expected.isEmpty() ? 0 : 1;
        }
        // The mix reaches most patterns, so the comparison is not one of empty lists.
        QVERIFY(withValues >= patterns.size() - 3);
    }

    void matchedAheadAgreesWithTheMatcher_data() {
        QTest::addColumn<int>("use");
        QTest::newRow("per tile") << int(TileMatcher::PrefilterUse::never);
        QTest::newRow("prefiltered") << int(TileMatcher::PrefilterUse::always);
        QTest::newRow("automatic") << int(TileMatcher::PrefilterUse::automatic);
    }

    // The texts of a read matched ahead with the table's plan give every tile the values the
    // matcher gives it, line for line; once the table changed (a pattern edited after the read
    // was matched), what was matched with the old one is not taken.
    void matchedAheadAgreesWithTheMatcher() {
        QFETCH(int, use);
        std::vector<std::string> lines;
        for (const std::string &text : makeTexts(21, 3000)) {
            LineScanner::forEachLine(
                text, [&](std::string_view line, bool) { lines.emplace_back(line); });
        }
        // A runaway one too, short enough to be searched in one go, so that it is stopped by
        // the match limit alone: what the reader stopped on is noted on the tile as well.
        lines.push_back(std::string(60, 'a') + "b");

        QObject context;
        Recorder recorder;
        const QList<TileModelPtr> reference = makeTiles(true);
        const QList<TileModelPtr> ahead = makeTiles(true);
        // A back-reference keeps it out of the Hyperscan database, which could rule the
        // runaway line out on the one path and not on the other.
        for (const auto *tiles : {&reference, &ahead}) {
            tiles->at(1)->setRegex(QStringLiteral("(a|aa)+\\1$"));
            for (const auto &tile : *tiles) {
                recorder.watch(tile, &context);
            }
        }
        TileRow referenceRow(0, reference);
        TileRow aheadRow(0, ahead);
        TileMatcher plain;
        plain.setPrefilterUse(TileMatcher::PrefilterUse::never);
        plain.setRows({&referenceRow});
        TileMatcher matcher;
        matcher.setPrefilterUse(TileMatcher::PrefilterUse(use));
        matcher.setRows({&aheadRow});
        matcher.waitForPrefilter();
        // The first text builds the table and leaves its plan.
        QCOMPARE(matcher.feed("first", nullptr, 0), plain.feed("first", true));

        std::size_t taken = 0;
        for (std::size_t from = 0; from < lines.size(); from += 100) {
            std::string bytes;
            std::vector<std::size_t> ends;
            for (std::size_t n = from; n < std::min(lines.size(), from + 100); ++n) {
                bytes += lines[n];
                ends.push_back(bytes.size());
            }
            const auto plan = matcher.latest()->get();
            QVERIFY(plan);
            const MatchAhead::Outcome outcome = plan->match(bytes, ends);
            if (from == 1000) {
                // Edited after the read was matched: the rest of it is matched anew.
                for (const auto *tiles : {&reference, &ahead}) {
                    tiles->at(2)->setRegex(QStringLiteral("(?:temp|cpu)\\W+([0-9.]+)"));
                }
            }
            std::size_t start = 0;
            for (std::size_t i = 0; i < ends.size(); ++i) {
                const std::string_view line(bytes.data() + start, ends[i] - start);
                start = ends[i];
                const bool generationHolds =
                    outcome.generation == plan->generation() && matcher.latest()->get() == plan;
                const bool aheadMatched = matcher.feed(line, &outcome, i);
                QVERIFY2(aheadMatched == plain.feed(line, true), std::string(line).c_str());
                taken += generationHolds ? 1 : 0;
            }
            matcher.writePendingValues();
            plain.writePendingValues();
        }
        MainQueue::runPending();
        QVERIFY(taken > lines.size() / 2);
        for (qsizetype i = 0; i < reference.size(); ++i) {
            QCOMPARE(recorder.values.value(ahead.at(i).get()),
                     recorder.values.value(reference.at(i).get()));
            QCOMPARE(ahead.at(i)->updatesCount(), reference.at(i)->updatesCount());
        }
        QVERIFY(ahead.at(1)->stoppedLines() > 0);
        for (qsizetype i = 0; i < reference.size(); ++i) {
            QCOMPARE(ahead.at(i)->stoppedLines(), reference.at(i)->stoppedLines());
        }
    }

    void runawayPatternIsStoppedOnBothPaths_data() {
        QTest::addColumn<int>("use");
        QTest::newRow("per tile") << int(TileMatcher::PrefilterUse::never);
        QTest::newRow("prefiltered") << int(TileMatcher::PrefilterUse::always);
    }

    // A pattern that backtracks without end is stopped on each line, as a tile on its own
    // stops it, and the tile beside it still takes its values. The prefilter rules such a
    // line out before PCRE2 runs at all.
    void runawayPatternIsStoppedOnBothPaths() {
        QFETCH(int, use);
        auto runaway = TileModel::create();
        runaway->setRegex(QStringLiteral("(a|a)+$"));
        auto plain = TileModel::create();
        plain->setRegex(QStringLiteral("a+(!)"));
        TileRow row(0, {runaway, plain});
        TileMatcher matcher;
        matcher.setPrefilterUse(TileMatcher::PrefilterUse(use));
        matcher.setRows({&row});
        matcher.waitForPrefilter();
        const bool ruledOut =
            use == int(TileMatcher::PrefilterUse::always) && Prefilter::isAvailable();
        if (!ruledOut) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was stopped")));
        }
        const std::string line = std::string(30, 'a') + '!';
        std::vector<TileMatcher::Capture> captures;
        for (int i = 0; i < 20; ++i) {
            QVERIFY(matcher.match(line, captures));
        }
        QCOMPARE(runaway->stoppedLines(), ruledOut ? 0 : 20);
        QCOMPARE(captures.size(), std::size_t(20));
        QCOMPARE(captures.front().tile, plain.get());
    }

    void backReferenceLineReachesItsTile_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("reference outside a case-sensitive group")
            << u"((?-i:a))\\1"_s << u"aA"_s << u"a"_s;
        QTest::newRow("class in a case-sensitive group")
            << u"((?-i:[a-z]))x\\1"_s << u"bxB"_s << u"b"_s;
        QTest::newRow("group inside the case-sensitive part")
            << u"(?-i:(a))x\\1"_s << u"axA"_s << u"a"_s;
        QTest::newRow("case rule switched back on") << u"(?-i)(a)(?i)x\\1"_s << u"aXA"_s << u"a"_s;
        QTest::newRow("named reference") << u"(?<c>(?-i:a))\\k<c>"_s << u"aA"_s << u"a"_s;
        QTest::newRow("relative reference") << u"((?-i:a))\\g{-1}"_s << u"aA"_s << u"a"_s;
        QTest::newRow("Python-style reference") << u"(?P<c>(?-i:a))(?P=c)"_s << u"aA"_s << u"a"_s;
    }

    // A pattern that refers back to a group gets its values through the prefilter as without
    // it, and the line it matched is no material for an automatic tile.
    void backReferenceLineReachesItsTile() {
        QFETCH(QString, pattern);
        QFETCH(QString, line);
        QFETCH(QString, value);
        for (const auto use : {TileMatcher::PrefilterUse::never, TileMatcher::PrefilterUse::always,
                               TileMatcher::PrefilterUse::automatic}) {
            QList<TileModelPtr> tiles;
            for (const QString &each : {pattern, u"w(\\d)"_s, u"x(\\d)"_s, u"y(\\d)"_s}) {
                tiles.append(TileModel::create());
                tiles.back()->setRegex(each);
            }
            TileRow row(0, tiles);
            TileMatcher matcher;
            matcher.setPrefilterUse(use);
            matcher.setRows({&row});
            matcher.waitForPrefilter();
            const std::string text = line.toStdString();
            std::vector<TileMatcher::Capture> captures;
            QVERIFY(matcher.match(text, captures));
            QCOMPARE(slotsAndValues(captures), QStringList{u"0 "_s + value});
        }
    }

    void requiredCharacterRulesOutOnlyWhatCannotMatch_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("letters in another case") << u"CPU: (\\d+)"_s << u"cpu: 5"_s << u"5"_s;
        QTest::newRow("Kelvin sign for k") << u"(\\d+)k$"_s << u"t 7\u212A"_s << u"7"_s;
        QTest::newRow("optional punctuation") << u"a:?(\\d+)"_s << u"a5"_s << u"5"_s;
        QTest::newRow("escaped punctuation, absent") << u"x\\:(\\d+)"_s << u"x5"_s << QString();
        QTest::newRow("escaped punctuation") << u"x\\:(\\d+)"_s << u"x:7"_s << u"7"_s;
        QTest::newRow("class") << u"[:=](\\d+)"_s << u"=4"_s << u"4"_s;
        QTest::newRow("inside a group") << u"(\\d+)(=a)?"_s << u"9"_s << u"9"_s;
        QTest::newRow("punctuation after a group") << u"(\\w+)="_s << u"key="_s << u"key"_s;
        QTest::newRow("digit") << u"v2 (\\w+)"_s << u"V2 ok"_s << u"ok"_s;
        QTest::newRow("digit, absent") << u"v2 (\\w+)"_s << u"v3 ok"_s << QString();
        QTest::newRow("beyond ASCII") << u": (\\d+)"_s << u"\u00E9t\u00E9: 3"_s << u"3"_s;
        QTest::newRow("blank") << u"a (\\d+)"_s << u"a 1"_s << u"1"_s;
        // A long line goes past every tile when it lacks what each of them needs.
        const QString blanks(40, u' ');
        QTest::newRow("long line, at its end") << u"x\\:(\\d+)"_s << blanks + u"x:5"_s << u"5"_s;
        QTest::newRow("long line, at its start") << u"x\\:(\\d+)"_s << u"x:6"_s + blanks << u"6"_s;
        QTest::newRow("long line, in the last sixteen bytes")
            << u"\\[(\\d+)"_s << QString(35, u'a') + u"[7"_s << u"7"_s;
        QTest::newRow("long line, at the sixteenth byte")
            << u"=(\\d+)"_s << QString(15, u'a') + u"=8"_s + blanks << u"8"_s;
        QTest::newRow("long line without it") << u"x\\:(\\d+)"_s << blanks + u"x5"_s << QString();
    }

    // A line handed over as one line goes past a tile whose pattern needs a character it
    // lacks, and reaches it with every line that may match, with each prefilter use.
    void requiredCharacterRulesOutOnlyWhatCannotMatch() {
        QFETCH(QString, pattern);
        QFETCH(QString, line);
        QFETCH(QString, value);
        for (const auto use : {TileMatcher::PrefilterUse::never, TileMatcher::PrefilterUse::always,
                               TileMatcher::PrefilterUse::automatic}) {
            for (const int others : {0, 3}) {
                QList<TileModelPtr> tiles{TileModel::create()};
                tiles.back()->setRegex(pattern);
                for (int i = 0; i < others; ++i) {
                    tiles.append(TileModel::create());
                    tiles.back()->setRegex(u"w%1(\\d)"_s.arg(i));
                }
                TileRow row(0, tiles);
                TileMatcher matcher;
                matcher.setPrefilterUse(use);
                matcher.setRows({&row});
                matcher.waitForPrefilter();
                const std::string text = line.toStdString();
                const bool matched = matcher.feed(text, true);
                matcher.writePendingValues();
                QCOMPARE(matched, !value.isNull());
                QCOMPARE(tiles.first()->value(), value.isNull() ? QString() : value);
            }
        }
    }

    // Random patterns against random lines: through the prefilter and without it, the same
    // lines match and the same values come out.
    void randomPatternsAgreeWithAndWithoutPrefilter() {
        if (!Prefilter::isAvailable()) {
            QSKIP("no prefilter on this machine");
        }
        constexpr int kRounds = 400;
        constexpr int kLines = 60;
        QRandomGenerator random(20261231);
        int compared = 0;
        int matchedLines = 0;
        for (int round = 0; round < kRounds; ++round) {
            QList<TileModelPtr> plainTiles;
            QList<TileModelPtr> filteredTiles;
            QStringList chosen;
            while (chosen.size() < 4) {
                const QString pattern = randomPattern(random);
                if (Regex::compile(pattern).isValid()) {
                    chosen.append(pattern);
                }
            }
            for (const QString &pattern : std::as_const(chosen)) {
                plainTiles.append(TileModel::create());
                plainTiles.back()->setRegex(pattern);
                filteredTiles.append(TileModel::create());
                filteredTiles.back()->setRegex(pattern);
            }
            TileRow plainRow(0, plainTiles);
            TileRow filteredRow(0, filteredTiles);
            TileMatcher plain;
            plain.setPrefilterUse(TileMatcher::PrefilterUse::never);
            plain.setRows({&plainRow});
            TileMatcher filtered;
            filtered.setPrefilterUse(TileMatcher::PrefilterUse::always);
            filtered.setRows({&filteredRow});
            filtered.waitForPrefilter();
            for (int n = 0; n < kLines; ++n) {
                const std::string line = randomLine(random);
                std::vector<TileMatcher::Capture> plainCaptures;
                std::vector<TileMatcher::Capture> filteredCaptures;
                const bool plainMatched = plain.match(line, plainCaptures);
                const bool filteredMatched = filtered.match(line, filteredCaptures);
                const QByteArray what =
                    (chosen.join(u"  ") + u" on \""_s + QString::fromStdString(line) + u'"')
                        .toUtf8();
                QVERIFY2(filteredMatched == plainMatched, what.constData());
                QVERIFY2(slotsAndValues(filteredCaptures) == slotsAndValues(plainCaptures),
                         what.constData());
                compared += filtered.usedPrefilter() ? 1 : 0;
                matchedLines += plainMatched ? 1 : 0;
            }
        }
        // Many rounds went through a database, and the lines are no mere misses.
        QVERIFY(compared > kRounds * kLines / 4);
        QVERIFY(matchedLines > kRounds * kLines / 10);
    }

    void prefilterRefusesWhatItCannotDecide() {
        if (!Prefilter::isAvailable()) {
            QSKIP("no prefilter on this machine");
        }
        const auto prefilter = Prefilter::build(patterns);
        QVERIFY(prefilter);
        QVERIFY(prefilter->accepts(0));
        // These two patterns hold letters outside ASCII, whose case folding is left to PCRE2.
        // Being refused must not make build() fail for the others.
        QVERIFY(!prefilter->accepts(int(patterns.indexOf(QStringLiteral("GRÖSSE: (\\d+)")))));
        QVERIFY(
            !prefilter->accepts(int(patterns.indexOf(QStringLiteral("\\x{212A}elvin (\\d+)")))));
        std::vector<unsigned> candidates;
        // The scan names patterns that may match, by index. "CPU: 12" has to bring up pattern 0,
        // written in lower case, and not pattern 2, which needs [queue].
        QVERIFY(prefilter->scan("CPU: 12", candidates));
        QVERIFY(std::find(candidates.begin(), candidates.end(), 0u) != candidates.end());
        QVERIFY(std::find(candidates.begin(), candidates.end(), 2u) == candidates.end());
    }

    void automaticTilesAgreeWithTheRules_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("automatic, a grid that fills")
            << 21u << int(TileMatcher::PrefilterUse::automatic) << 4 << 3;
        QTest::newRow("no prefilter, a grid that fills")
            << 22u << int(TileMatcher::PrefilterUse::never) << 4 << 3;
        QTest::newRow("every prefilter, a grid that fills")
            << 23u << int(TileMatcher::PrefilterUse::always) << 4 << 3;
        QTest::newRow("automatic, room for every heading")
            << 24u << int(TileMatcher::PrefilterUse::automatic) << 8 << 8;
        QTest::newRow("automatic, one tile")
            << 25u << int(TileMatcher::PrefilterUse::automatic) << 1 << 1;
    }

    // A window that makes its own tiles, from every built-in group and the signpost group, with
    // ignored headings and a grid that fills, ends with the tiles, patterns, headings and values
    // that the rules give text by text; single lines go in as a followed file hands them over.
    void automaticTilesAgreeWithTheRules() {
        QFETCH(quint32, seed);
        QFETCH(int, use);
        QFETCH(int, columns);
        QFETCH(int, rows);
        AlertQueue alerts;
        PreferencesModel preferences(CaptureGroups::builtIn(), &alerts);
        GeneralPreferences general = preferences.general();
        general.showDefaultTile = false;
        general.persistTilesPerApp = false;
        general.maximumColumns = columns;
        general.maximumRows = rows;
        general.ignoredAutoCaptureHeadlines = {QStringLiteral("skip"), QStringLiteral("session")};
        preferences.setGeneral(general);
        for (const auto &group : CaptureGroups::builtIn()) {
            preferences.setAutoCaptureEnabled(group.id, true);
        }

        ReferenceWindow reference;
        reference.maximumColumns = columns;
        reference.maximumRows = rows;
        reference.ignored = general.ignoredAutoCaptureHeadlines;
        reference.groups = {CaptureGroups::signpost()};
        reference.groups.append(preferences.autoCapture());

        AppModel model;
        model.setShouldUpdate(false);
        model.setProcessName(QStringLiteral("automatic"));
        model.setPreferences(&preferences);
        model.matcher().setPrefilterUse(TileMatcher::PrefilterUse(use));
        QObject context;
        Recorder recorder;
        // Every new tile is watched before its first value is written: rows announce the
        // tiles they take, the grid the rows.
        QSet<const QObject *> watched;
        const auto watchNew = [&] {
            for (TileRow *row : model.tiles()) {
                if (!watched.contains(row)) {
                    watched.insert(row);
                    connect(row, &TileRow::tilesChanged, &context, [&] {
                        for (const auto &tile : model.allTiles()) {
                            if (!watched.contains(tile.get())) {
                                watched.insert(tile.get());
                                recorder.watch(tile, &context);
                            }
                        }
                    });
                }
            }
        };
        connect(&model, &AppModel::tilesChanged, &context, watchNew);

        QRandomGenerator random(seed);
        for (int n = 0; n < 4000; ++n) {
            const std::string text = makeAutomaticText(random);
            reference.feed(text);
            if (LineScanner::skipToTerminator(text.data(), 0, text.size()) == text.size()) {
                model.processLine(text);
            } else {
                model.processUtf8(text);
            }
            if (n % 50 == 0) {
                model.matcher().waitForPrefilter();
                MainQueue::runPending();
            }
        }
        MainQueue::runPending();

        const std::vector<const ReferenceWindow::Tile *> expected = reference.grid();
        const QList<TileModelPtr> tiles = model.allTiles();

        QCOMPARE(tiles.size(), qsizetype(expected.size()));
        QVERIFY(tiles.size() >= std::min(columns * rows, 8));
        QCOMPARE(model.tiles().size(), qsizetype(reference.rows.size()));
        for (qsizetype r = 0; r < model.tiles().size(); ++r) {
            QCOMPARE(model.tiles().at(r)->tiles().size(), qsizetype(reference.rows[r].size()));
        }
        int withValues = 0;
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            QCOMPARE(tiles.at(i)->regex(), expected[i]->pattern);
            QCOMPARE(tiles.at(i)->autoCaptureHeadline().value_or(QString()), expected[i]->heading);
            QCOMPARE(recorder.values.value(tiles.at(i).get()), expected[i]->values);
            QCOMPARE(tiles.at(i)->updatesCount(), qint64(expected[i]->values.size()));
            withValues += expected[i]->values.size() > 1 ? 1 : 0;
        }
        // Tiles went on taking values after they were made, so it is not a comparison of
        // first values alone.
        QVERIFY(withValues >= tiles.size() / 2);
    }

    void windowsAgreeOnValuesAndAutomaticTiles_data() {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("one") << 11u;
        QTest::newRow("two") << 12u;
    }

    // Two windows, one prefiltered and one not, fed the same texts with every group enabled:
    // the same values, the same automatic tiles, and the same effect of a tile removed by an
    // announcement in the middle of a text (it still takes that text; later ones not).
    void windowsAgreeOnValuesAndAutomaticTiles() {
        QFETCH(quint32, seed);
        AlertQueue alerts;
        PreferencesModel preferences(CaptureGroups::builtIn(), &alerts);
        GeneralPreferences general = preferences.general();
        general.showDefaultTile = false;
        general.persistTilesPerApp = false;
        general.maximumColumns = 6;
        general.maximumRows = 6;
        preferences.setGeneral(general);
        for (const auto &group : CaptureGroups::builtIn()) {
            preferences.setAutoCaptureEnabled(group.id, true);
        }

        std::vector<std::string> texts = makeTexts(seed, 1500);
        QRandomGenerator random(seed);
        // Adds 300 lines such as "h17: 4", each at the end and again at a random place, which
        // makes 1500 + 600 = 2100 texts. The headings run from h0 to h39, 40 in all, against a
        // maximum of 6 columns and 6 rows, or 36 places.
        for (int i = 0; i < 300; ++i) {
            const QString heading = QStringLiteral("h%1").arg(random.bounded(40));
            texts.push_back(
                QString(heading + QStringLiteral(": %1").arg(random.bounded(9))).toStdString());
            texts.insert(texts.begin() + std::ptrdiff_t(random.bounded(quint32(texts.size()))),
                         texts.back());
        }

        // Members are destroyed in reverse order. The context goes before the recorder and the
        // model, which cuts the connections while both objects they point to still exist.
        struct Window {
            std::unique_ptr<AppModel> model;
            Recorder recorder;
            QObject context;
            TileModelPtr removed;
        };
        // A plain array, since Window contains a QObject and can be neither copied nor moved, and
        // the connections hold the recorder's address.
        Window windows[2];
        for (int w = 0; w < 2; ++w) {
            Window &window = windows[w];
            window.model = std::make_unique<AppModel>();
            AppModel &model = *window.model;
            model.setShouldUpdate(false);
            model.setProcessName(QStringLiteral("differential"));
            model.setPreferences(&preferences);
            model.matcher().setPrefilterUse(w == 0 ? TileMatcher::PrefilterUse::never
                                                   : TileMatcher::PrefilterUse::always);
            const QList<TileModelPtr> tiles = makeTiles(true);
            model.setTiles({new TileRow(0, tiles.mid(0, 5)), new TileRow(1, tiles.mid(5))});
            model.matcher().waitForPrefilter();
            for (const auto &tile : tiles) {
                window.recorder.watch(tile, &window.context);
            }
            // The activity tile announces its first count within the first text: the tile
            // after it goes then, in the middle of that text.
            window.removed = tiles.at(2);
            // This fires on each later announcement too, so the tile is looked up first and
            // removed only once. The copied pointer keeps it alive for that lookup after the model
            // has let it go.
            connect(tiles.at(0).get(), &TileModel::valueChanged, &window.context,
                    [&model, removed = window.removed] {
                        if (model.allTiles().contains(removed)) {
                            model.removeTile(removed.get());
                        }
                    });
        }
        for (std::size_t n = 0; n < texts.size(); ++n) {
            // Both windows take a text before the next one comes, and the queue is emptied between
            // texts, so queued work runs at the same point for both.
            for (Window &window : windows) {
                window.model->processUtf8(texts[n]);
            }
            if (n % 64 == 0) {
                MainQueue::runPending();
            }
        }
        MainQueue::runPending();

        const QList<TileModelPtr> plain = windows[0].model->allTiles();
        const QList<TileModelPtr> filtered = windows[1].model->allTiles();
        QCOMPARE(filtered.size(), plain.size());
        QVERIFY(plain.size() > patterns.size() + 5); // automatic tiles were made
        QVERIFY(!plain.contains(windows[0].removed));
        for (qsizetype i = 0; i < plain.size(); ++i) {
            QCOMPARE(filtered.at(i)->regex(), plain.at(i)->regex());
            QCOMPARE(filtered.at(i)->autoCaptureHeadline(), plain.at(i)->autoCaptureHeadline());
            QCOMPARE(filtered.at(i)->tileType(), plain.at(i)->tileType());
            if (plain.at(i)->tileType() == TileType::activity) {
                // The activity tile counts texts whether or not a pattern matched, so its count is
                // the number of texts. The continue leaves its announced values out of the
                // comparison.
                QCOMPARE(plain.at(i)->updatesCount(), qint64(texts.size()));
                QCOMPARE(filtered.at(i)->updatesCount(), qint64(texts.size()));
                continue;
            }
            // Only the tiles made by makeTiles are watched. For automatic tiles both lists are
            // empty, and the update counts below do the comparing.
            QCOMPARE(windows[1].recorder.values.value(filtered.at(i).get()),
                     windows[0].recorder.values.value(plain.at(i).get()));
            QCOMPARE(filtered.at(i)->updatesCount(), plain.at(i)->updatesCount());
        }
        // The removed tile took the text during which it went, and nothing after it.
        for (const Window &window : windows) {
            const TileModel *removed = window.removed.get();
            // The expected count depends on the seed, so the tile's own pattern is tried on the
            // first text. The window's pointer has kept the tile readable after its removal.
            const bool firstMatches = Regex::compile(removed->regex()).matches(view(texts.front()));
            QCOMPARE(window.recorder.values.value(removed).size(), firstMatches ? 1 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(TileMatcherTest)
#include "tilematcher_test.moc"
