/*
 * Checks how a display text such as "(.heading): [Text]" is split into plain runs and token runs,
 * with the heading filled in from a tile. Small helpers build tiles the way a matched line would
 * and flatten runs into one string, so that results can be compared as text. Most cases are rows
 * of a table, two tests cover tiles that cannot supply a heading, and the last one renders all
 * groups against a golden file.
 */
#include "engine/capturegroups.h"
#include "engine/capturerenderer.h"
#include "engine/tilemodel.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using Run = CaptureRenderer::Run;
using Runs = QList<Run>;
using Kind = CaptureRenderer::RunKind;

Run plain(const char *text) {
    return {QString::fromUtf8(text), Kind::plain};
}

// The text is given as rendered, with a blank added on both sides: "[Text]" becomes " Text ".
Run token(const char *text) {
    return {QString::fromUtf8(text), Kind::token};
}

// A tile as the window controller makes it from a group that matched a text.
TileModelPtr tileFrom(const AutoCaptureGroup &group, const QString &text) {
    auto tile = TileModel::create();
    const QByteArray utf8 = text.toUtf8();
    const auto match = CaptureGroups::compile(group).match(
        std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!match) {
        // A text that does not match leaves the tile without group, match and headline.
        return tile;
    }
    tile->setAutoCapture(group);
    tile->setAutoCaptureString(text);
    tile->setAutoCaptureMatch(CaptureMatch::from(*match));
    // A group without a heading token, such as activity, still gets its match but keeps the
    // default regex and headline.
    if (const auto heading = CaptureGroups::headingPattern(group, *match)) {
        tile->setRegex(heading->first);
        tile->setAutoCaptureHeadline(heading->second);
    }
    return tile;
}

// One line per render: "«text»" for plain runs and "[«text»]" for token runs.
QString describe(const Runs &runs) {
    QString out;
    for (const auto &run : runs) {
        // The explicit QString gives both branches of the conditional the same type, whatever type
        // the concatenation itself has.
        out += run.kind == Kind::token ? QString(u"[«" + run.text + u"»]")
                                       : QString(u"«" + run.text + u"»");
    }
    return out;
}

} // namespace

// QTest needs the metatype to carry Runs in a data column. The macro specialises a Qt template and
// so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Runs)

class CaptureRendererTest : public QObject {
    Q_OBJECT

private slots:
    void runs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source"); // the text a colon-pair tile was made from, or none
        QTest::addColumn<Runs>("runs");

        QTest::newRow("heading and value token")
            << "(.heading): [Text or number]"
            << "Offset: 345.79" << Runs{plain("Offset: "), token(" Text or number ")};
        QTest::newRow("without a tile") << "(.heading) '[Text]'" << QString()
                                        << Runs{plain("Some text '"), token(" Text "), plain("'")};
        // With the heading filled in the text reads "[Level] [Text]". Level is no known token
        // name, so its brackets stay and it shares a plain run with the blank behind it.
        QTest::newRow("unknown bracketed heading stays plain")
            << "[(.heading)] [Text]"
            << "Level: 3" << Runs{plain("[Level] "), token(" Text ")};
        QTest::newRow("unknown token")
            << "[Any Input Text]" << QString() << Runs{plain("[Any Input Text]")};
        QTest::newRow("no brackets") << "just text" << QString() << Runs{plain("just text")};
        // An empty text gives no runs at all, not one empty plain run.
        QTest::newRow("empty") << "" << QString() << Runs{};
        QTest::newRow("unclosed bracket") << "ab [Text" << QString() << Runs{plain("ab [Text")};
        QTest::newRow("adjacent tokens")
            << "[Text][Boolean]" << QString() << Runs{token(" Text "), token(" Boolean ")};
        QTest::newRow("token names are case-sensitive")
            << "[text] [Intervals]" << QString() << Runs{plain("[text] "), token(" Intervals ")};
        QTest::newRow("every heading replaced") << "(.heading)/(.heading)"
                                                << "Offset: 1" << Runs{plain("Offset/Offset")};
        // From the first opening bracket to the closing one the name reads "a[Text", which is
        // unknown. The inner "[Text]" is not picked out of it either.
        QTest::newRow("bracket inside a token")
            << "[a[Text]" << QString() << Runs{plain("[a[Text]")};
    }

    void runs() {
        QFETCH(QString, text);
        QFETCH(QString, source);
        QFETCH(Runs, runs);

        // A null source means no tile, as opposed to an empty one. The tile is held in a local
        // because the renderer receives only a bare pointer to it.
        const TileModelPtr tile =
            source.isNull() ? nullptr : tileFrom(CaptureGroups::builtIn().at(0), source);
        const CaptureRenderer renderer(text, tile.get());
        QVERIFY(!renderer.isInteractive());
        QCOMPARE(describe(renderer.render()), describe(runs));
    }

    void incompleteTileGivesThePlaceholder() {
        // A group but no match (a restored tile without its text): the placeholder heading.
        TileModel tile;
        tile.setAutoCapture(CaptureGroups::builtIn().at(0));
        // The headline is set on purpose: without a match it must not show up, and "Some text"
        // takes its place.
        tile.setAutoCaptureHeadline(QStringLiteral("Offset"));
        QCOMPARE(describe(CaptureRenderer(QStringLiteral("(.heading):"), &tile).render()),
                 QStringLiteral("«Some text:»"));
    }

    // Here the match exists but the group has no heading token. In that case "(.heading)" stays as
    // written, and neither the headline nor "Some text" replaces it.
    void groupWithoutHeadingLeavesThePlaceholderText() {
        auto tile = tileFrom(CaptureGroups::activity(), QStringLiteral("anything"));
        tile->setAutoCaptureHeadline(QStringLiteral("ignored"));
        QCOMPARE(
            describe(CaptureRenderer(QStringLiteral("(.heading) [Text]"), tile.get()).render()),
            QStringLiteral("«(.heading) »[« Text »]"));
    }

    // Every group's display text, without a tile and for a tile made from each example, against
    // tests/data/engine/capturerenderer.golden. QUORBEL_REGENERATE_GOLDEN=1 rewrites the file.
    void builtInGroupsGolden() {
        QList<AutoCaptureGroup> groups = CaptureGroups::builtIn();
        groups << CaptureGroups::activity() << CaptureGroups::signpost();
        QString actual;
        for (const auto &group : groups) {
            // Each line holds the group id, the example and the runs, separated by tabs. A dash in
            // the second field marks the render without a tile.
            actual += group.id + u"\t-\t" +
                      describe(CaptureRenderer(group.displayText, nullptr).render()) + u'\n';
            QStringList examples = group.examples;
            // Signpost is rendered for this one line in place of its own examples. Its regex takes
            // "Load" as the heading.
            if (group.id == u"signpost") {
                examples = {QStringLiteral("signpostEvent:Load:begin-700000000.5")};
            }
            for (const auto &example : examples) {
                const auto tile = tileFrom(group, example);
                actual += group.id + u'\t' + example + u'\t' +
                          describe(CaptureRenderer(group.displayText, tile.get()).render()) + u'\n';
            }
        }

        const QString path = QDir(qEnvironmentVariable("QUORBEL_TEST_DATA"))
                                 .filePath(QStringLiteral("engine/capturerenderer.golden"));
        // Only the presence of the variable counts, so setting it to 0 rewrites the file too.
        if (qEnvironmentVariableIsSet("QUORBEL_REGENERATE_GOLDEN")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual.toUtf8());
            // Skipping leaves the function here, so a rewrite is not reported as a passed
            // comparison.
            QSKIP("golden file rewritten; review the diff");
        }
        QFile golden(path);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(path));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
        const QStringList lines = actual.split(u'\n');
        // Runs to the longer of the two lists. value() gives an empty string past the end, so a
        // missing or surplus line of output shows up as a difference at its own index.
        for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i) {
            QCOMPARE(lines.value(i), expected.value(i));
        }
    }
};

QTEST_GUILESS_MAIN(CaptureRendererTest)
#include "capturerenderer_test.moc"
