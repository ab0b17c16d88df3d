/*
 * Runs articles through MarkParser and compares the elements it yields, each rendered by
 * MarkParser::describe as a line of text. The table in parse_data pins down the syntax one case at
 * a time. The golden test pushes the content of every article in the model's index through the
 * same path and compares the result with a stored file. Both go through described(), so a change
 * in the wording of describe() shows up in the table and in the golden file alike.
 */
#include "knowledge/knowledgebasemodel.h"
#include "knowledge/markparser.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Turns each parsed element into one string, so that a failed comparison prints readable text. The
// leading number in the expected strings counts elements from 0.
QStringList described(const QString &text) {
    QStringList lines;
    for (const MarkParser::Element &element : MarkParser(text).parse()) {
        lines.append(MarkParser::describe(element));
    }
    return lines;
}

// Every shipped article, in index order, with its parsed elements.
QString shippedArticles() {
    QString out;
    const KnowledgeBaseModel model;
    for (const KnowledgeBaseModel::Article &article : model.indexSource()) {
        // The header line ties the element lines below it to an article. Every line ends with a
        // newline, so the text as a whole ends with one too.
        out += u"== " + article.fileName + u": " + article.title + u'\n';
        for (const QString &line : described(article.content)) {
            out += line + u'\n';
        }
    }
    return out;
}

} // namespace

class MarkParserTest final : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("elements");

        // An article starts with text element 0 even when there is nothing to put in it. That is
        // why the rows that open with a heading, note or image expect an empty text first.
        QTest::newRow("empty article") << "" << QStringList{"0 text «»"};
        QTest::newRow("level 1 heading")
            << "# Title" << QStringList{"0 text «»", "1 heading1 «Title»"};
        QTest::newRow("level 2 heading")
            << "## Setup steps" << QStringList{"0 text «»", "1 heading2 «Setup steps»"};
        QTest::newRow("level 3 heading")
            << "### Deeper" << QStringList{"0 text «»", "1 heading3 «Deeper»"};
        // The heading text is what follows the last marker in the line, so "Tags " is lost here.
        // In the next row the marker is "##", and the single sign in "#2" does not match it, so
        // the text stays whole.
        QTest::newRow("text after the last number sign")
            << "# Tags #new" << QStringList{"0 text «»", "1 heading1 «new»"};
        QTest::newRow("one marker of its own length")
            << "## Step #2" << QStringList{"0 text «»", "1 heading2 «Step #2»"};
        QTest::newRow("four number signs are text")
            << "#### Deep" << QStringList{"0 text «#### Deep»"};
        QTest::newRow("no space after the sign") << "#NoSpace" << QStringList{"0 text «#NoSpace»"};
        // Not a heading once the spaces are trimmed, because no space is left after the sign. The
        // trimmed "#" becomes plain text.
        QTest::newRow("sign and spaces only") << "#   " << QStringList{"0 text «#»"};
        QTest::newRow("indented heading")
            << "\t  # Indented  " << QStringList{"0 text «»", "1 heading1 «Indented»"};
        QTest::newRow("note") << "> Remember this"
                              << QStringList{"0 text «»", "1 note «Remember this»"};
        // Just one space belongs to the marker; the second one is part of the note.
        QTest::newRow("note keeps a second space")
            << ">  Hi" << QStringList{"0 text «»", "1 note « Hi»"};
        QTest::newRow("image")
            << "![logo](logo.png)"
            << QStringList{"0 text «»",
                           "1 image «logo.png» alt=«logo» width=inf height=inf border=0"};
        // The width and bordered settings are cut out of the alternative text, but the space
        // before them stays, hence "Screenshot " with a space at its end. A size that isn't given
        // is reported as inf.
        QTest::newRow("image with width and border")
            << "![Screenshot width=400 bordered=1](window.png)"
            << QStringList{"0 text «»",
                           "1 image «window.png» alt=«Screenshot » width=400 height=inf border=1"};
        // Only "width=" is cut out here. The letters after it are no number, so they stay in the
        // text and the width stays inf.
        QTest::newRow("width that is not a number")
            << "![x width=abc](pic.png)"
            << QStringList{"0 text «»",
                           "1 image «pic.png» alt=«x abc» width=inf height=inf border=0"};
        // Twenty digits are cut out of the text as a number, but the value does not fit, so the
        // width falls back to inf.
        QTest::newRow("width beyond 64 bits")
            << "![x width=99999999999999999999](pic.png)"
            << QStringList{"0 text «»", "1 image «pic.png» alt=«x » width=inf height=inf border=0"};
        // The target runs from after "](" to the end of the line less its last character, whatever
        // that character is. Here that drops the "g" of "trailing" and keeps the bracket.
        QTest::newRow("text after the image")
            << "![x](pic.png) trailing"
            << QStringList{"0 text «»",
                           "1 image «pic.png) trailin» alt=«x» width=inf height=inf border=0"};
        QTest::newRow("image without a target is text")
            << "![broken" << QStringList{"0 text «![broken»"};
        QTest::newRow("image with an empty target")
            << "![a]("
            << QStringList{"0 text «»", "1 image «» alt=«a» width=inf height=inf border=0"};
        // An empty text element sits between the headings, so the second heading is element 3, not
        // 2.
        QTest::newRow("two headings in a row")
            << "# A\n# B"
            << QStringList{"0 text «»", "1 heading1 «A»", "2 text «»", "3 heading1 «B»"};
        // A single line end turns into a space, while an empty line turns into two newlines: a, b,
        // empty, c gives "a b", the break, then "c".
        QTest::newRow("lines of a paragraph flow, an empty line breaks")
            << "a\nb\n\nc" << QStringList{"0 text «a b\\n\\nc»"};
        QTest::newRow("empty lines first give one break")
            << "\n\na" << QStringList{"0 text «\\n\\na»"};
        QTest::newRow("one empty line last gives a space") << "a\n" << QStringList{"0 text «a »"};
        // The text splits into "a" and three empty lines. The first two give one break and the
        // last adds a space.
        QTest::newRow("two empty lines last give a break") << "a\n\n\n"
                                                           << QStringList{"0 text «a\\n\\n »"};
        QTest::newRow("text then heading then text")
            << "intro\n## Part\nbody"
            << QStringList{"0 text «intro»", "1 heading2 «Part»", "2 text «body»"};
        // CR and LF count as two line ends with an empty line between them, so the result is a
        // break and not a space.
        QTest::newRow("line ends written as CR LF") << "a\r\nb" << QStringList{"0 text «a\\n\\nb»"};
        QTest::newRow("every newline character ends a line")
            << QString::fromUtf16(u"a\u2028## B\u0085c\u000Bd")
            << QStringList{"0 text «a»", "1 heading2 «B»", "2 text «c d»"};
        QTest::newRow("the reserved break word")
            << "one#hard-new-line#two" << QStringList{"0 text «one\\n\\ntwo»"};
        QTest::newRow("no-break space is trimmed") << QString::fromUtf16(u"\u00A0> note\u3000")
                                                   << QStringList{"0 text «»", "1 note «note»"};
    }

    // Parsing the same parser twice must give equal elements, so parse() may not use up or change
    // its input.
    void parse() {
        QFETCH(QString, text);
        QFETCH(QStringList, elements);
        const MarkParser parser(text);
        QCOMPARE(described(text), elements);
        QCOMPARE(parser.parse(), parser.parse());
    }

    void shippedArticlesGolden() {
        const QString path =
            qEnvironmentVariable("QUORBEL_TEST_DATA") + u"/knowledge/articles.golden"_qs;
        const QString actual = shippedArticles();
        QVERIFY(!actual.isEmpty());
        // With this variable set the test writes the golden file and returns without comparing
        // anything, so a run in this mode proves nothing about the parser.
        if (qEnvironmentVariableIsSet("QUORBEL_REGENERATE_GOLDEN")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual.toUtf8());
            return;
        }
        QFile in(path);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
        const QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n');
        const QStringList lines = actual.split(u'\n');
        // Lines are compared before the counts, so a failure shows the first line that differs.
        // The count check afterwards catches lines that were added or lost at the end.
        for (qsizetype i = 0; i < std::min(expected.size(), lines.size()); ++i) {
            QCOMPARE(lines.at(i), expected.at(i));
        }
        QCOMPARE(lines.size(), expected.size());
    }
};

QTEST_GUILESS_MAIN(MarkParserTest)
#include "markparser_test.moc"
