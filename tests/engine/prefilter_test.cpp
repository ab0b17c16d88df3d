/*
 * Puts three patterns and three lines through the matcher, first with the library path set to a
 * file that does not exist, then with that variable unset, and expects the same hits and values
 * both times. The second run also asks the built prefilter itself which patterns it proposes for
 * each line. Qt Test calls the slots in the order they are declared, which the first one depends
 * on.
 */
#include "engine/prefilter.h"
#include "engine/tilematcher.h"
#include "engine/tilemodel.h"
#include "engine/tilerow.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// A pattern's position here is its id in a scan result. Pattern 1 has no group, so it can hit a
// line but gives no value.
const QStringList patterns{QStringLiteral("error (\\d+)"), QStringLiteral("warn\\w*"),
                           QStringLiteral("temp=([0-9.]+)")};

// A failed scan returns an id that no pattern here has, so it cannot pass for the empty list that
// means "no candidates".
std::vector<unsigned> candidates(const Prefilter &prefilter, std::string_view line) {
    std::vector<unsigned> found;
    if (!prefilter.scan(line, found)) {
        return {0xffffffffu};
    }
    // Sorted so that the comparison with a list such as {1, 2} does not depend on the order in
    // which the scan reports ids.
    std::sort(found.begin(), found.end());
    return found;
}

// Whether each line matches, and the values the tiles got, through a matcher that uses the
// prefilter whenever there is one.
QStringList matched(const QStringList &lines,
                    TileMatcher::PrefilterUse use = TileMatcher::PrefilterUse::always) {
    QList<TileModelPtr> tiles;
    for (const QString &pattern : patterns) {
        auto tile = TileModel::create();
        tile->setRegex(pattern);
        tiles.append(tile);
    }
    TileRow row(0, tiles);
    TileMatcher matcher;
    matcher.setPrefilterUse(use);
    matcher.setRows({&row});
    // Without this wait, lines could be matched before the prefilter is ready, and the run would
    // say little about it.
    matcher.waitForPrefilter();
    QStringList results;
    std::vector<TileMatcher::Capture> captures;
    for (const QString &line : lines) {
        const QByteArray utf8 = line.toUtf8();
        // match() appends, so without this a line would also show the captures of the lines before
        // it.
        captures.clear();
        const bool hit = matcher.match(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                       captures, true);
        QString result = hit ? QStringLiteral("hit") : QStringLiteral("miss");
        for (const auto &capture : captures) {
            result += QLatin1Char(' ') + QString::number(capture.slot) + QLatin1Char('=') +
                      QString::fromUtf8(capture.value.data(), qsizetype(capture.value.size()));
        }
        results.append(result);
    }
    return results;
}

// The last line hits patterns 1 and 2 but yields one value, in slot 1, as the tile of pattern 1
// has no group to capture.
const QStringList lines{QStringLiteral("disk error 42"), QStringLiteral("all is well"),
                        QStringLiteral("WARNING: temp=71.5")};
// Slots count the tiles that capture.
const QStringList expected{QStringLiteral("hit 0=42"), QStringLiteral("miss"),
                           QStringLiteral("hit 1=71.5")};

} // namespace

// Hyperscan is loaded when the first prefilter is built, not with quorbel. These run in this
// order: the first while the library cannot be found, before anything loaded it.
class PrefilterTest final : public QObject {
    Q_OBJECT

private slots:
    void withoutTheLibraryEveryPatternIsTried() {
        qputenv("QUORBEL_HYPERSCAN_LIBRARY", "/nonexistent/libhs.so.5");
        // A failing check returns from the slot at once; the guard unsets the variable on that way
        // out too, as the next slot needs it.
        const auto restore = qScopeGuard([] { qunsetenv("QUORBEL_HYPERSCAN_LIBRARY"); });
        QVERIFY(!Prefilter::isAvailable());
        QCOMPARE(Prefilter::build(patterns), nullptr);
        QCOMPARE(matched(lines, TileMatcher::PrefilterUse::never), expected);
        QCOMPARE(matched(lines), expected);
    }

    void theInstalledLibraryIsLoadedWhenFirstNeeded() {
#ifndef QUORBEL_HAVE_HYPERSCAN
        QSKIP("built without Hyperscan");
#endif
        QVERIFY(Prefilter::isAvailable());
        const std::shared_ptr<Prefilter> prefilter = Prefilter::build(patterns);
        QVERIFY(prefilter != nullptr);
        for (int id = 0; id < patterns.size(); ++id) {
            QVERIFY(prefilter->accepts(id));
        }
        QCOMPARE(candidates(*prefilter, "disk error 42"), (std::vector<unsigned>{0}));
        QCOMPARE(candidates(*prefilter, "all is well"), std::vector<unsigned>{});
        QCOMPARE(candidates(*prefilter, "WARNING: temp=71.5"), (std::vector<unsigned>{1, 2}));
        QCOMPARE(matched(lines), expected);
    }
};

QTEST_GUILESS_MAIN(PrefilterTest)
#include "prefilter_test.moc"
