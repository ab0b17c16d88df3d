/*
 * Checks how LiteralFilter draws plain text out of regular expressions and finds literals in a
 * line. leadingLiteral gives the text a match has to begin with and requiredCharacters the
 * characters a match has to contain; both return an empty string where the pattern gives no such
 * guarantee or is not analysed. scan reports the ids of the added literals that a line contains,
 * ignoring case. Its table places matches at line ends and around 16-byte boundaries.
 */
#include "engine/literalfilter.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class LiteralFilterTest : public QObject {
    Q_OBJECT

private slots:
    void leadingLiteral_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("literal");
        QTest::newRow("an automatic tile's heading") << u"cpu\\s*\\:\\s+(.+)"_qs << u"cpu"_qs;
        QTest::newRow("as written") << u"CPU: (\\d+)"_qs << u"CPU: "_qs;
        QTest::newRow("escaped punctuation") << u"\\[queue\\] (\\d+)"_qs << u"[queue] "_qs;
        QTest::newRow("an escaped dollar") << u"Total \\$ (.+)"_qs << u"Total $ "_qs;
        QTest::newRow("after a leading anchor") << u"^level (\\w+)$"_qs << u"level "_qs;
        // The star lets c occur zero times, as in abd, so only ab is sure to open a match.
        QTest::newRow("a quantified character is left out") << u"abc*d"_qs << u"ab"_qs;
        QTest::newRow("a repeat is left out") << u"abc{2}"_qs << u"ab"_qs;
        QTest::newRow("an escape class ends it") << u"temp\\t(.+)"_qs << u"temp"_qs;
        QTest::newRow("up to a character beyond ASCII") << u"GRÖSSE: (\\d+)"_qs << u"GR"_qs;
        QTest::newRow("too short") << u"x(.+)"_qs << QString();
        // The text mem matches without any cpu in it, so an alternative after the literal makes
        // the literal useless.
        QTest::newRow("an alternative anywhere") << u"cpu: (\\d+)|mem"_qs << QString();
        QTest::newRow("an option group") << u"(?i)cpu: (\\d+)"_qs << QString();
        QTest::newRow("a look-behind") << u"ab(?<=b)(c)"_qs << QString();
        QTest::newRow("a start option") << u"(*UCP)abc"_qs << QString();
        QTest::newRow("quoting") << u"\\Qa.b\\E(c)"_qs << QString();
        QTest::newRow("a group first") << u"(.+): (\\d+)"_qs << QString();
    }

    void leadingLiteral() {
        QFETCH(QString, pattern);
        QFETCH(QString, literal);
        QCOMPARE(QString::fromStdString(LiteralFilter::leadingLiteral(pattern)), literal);
    }

    void requiredCharacters_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("required");
        QTest::newRow("colon pair") << u"(.+)\\s*\\:\\s+(.+)"_qs << u":"_qs;
        QTest::newRow("value in quotes") << u"(.+)\\s+'(.+)'"_qs << u"'"_qs;
        QTest::newRow("variable") << u"(.+)\\s+=\\s+(.+)"_qs << u"="_qs;
        QTest::newRow("labeled") << u"\\[(.+)\\]\\s*(.+)"_qs << u"[]"_qs;
        // Each character is listed once, in order of first appearance: the second s, n and t of
        // signpostEvent add nothing, nor does the second colon.
        QTest::newRow("signpost") << u"signpostEvent:(.+):(.+)"_qs << u"signpotEve:"_qs;
        // Either character satisfies the class, so neither is required. What a group holds is left
        // out even though it has to match here.
        QTest::newRow("inside a group or a class") << u"(a:)[=;]b"_qs << u"b"_qs;
        // A closing bracket directly after the opening one is a member of the class, so the class
        // holds ] and x, and only y remains outside.
        QTest::newRow("a closing bracket first in a class") << u"[]x]y"_qs << u"y"_qs;
        QTest::newRow("optional ones left out") << u"a?b*c{0}d+"_qs << u"d"_qs;
        QTest::newRow("an alternative") << u"a:|b"_qs << QString();
        QTest::newRow("an unbalanced group") << u"a)b"_qs << QString();
    }

    void requiredCharacters() {
        QFETCH(QString, pattern);
        QFETCH(QString, required);
        QCOMPARE(QString::fromStdString(LiteralFilter::requiredCharacters(pattern)), required);
    }

    void scan_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("none") << u"memory: 5"_qs << QList<int>{};
        QTest::newRow("one, in another case") << u"note CPU: 5"_qs << QList<int>{0};
        QTest::newRow("two sharing a first pair") << u"temp: 4, tempo: 5"_qs << QList<int>{1, 2};
        // The line ends before the o, so temp is found and tempo is not.
        QTest::newRow("cut off at the end") << u"xx: 1 temp"_qs << QList<int>{1};
        QTest::newRow("a literal longer than the line") << u"tem"_qs << QList<int>{};
        QTest::newRow("a literal of two at the end") << u"run gc"_qs << QList<int>{3};
        QTest::newRow("a literal of two, a line of two") << u"GC"_qs << QList<int>{3};
        QTest::newRow("a literal of three, a line of three") << u"Cpu"_qs << QList<int>{0};
        QTest::newRow("a line of eight") << u"xx tempo"_qs << QList<int>{1, 2};
        QTest::newRow("a line of sixteen") << u"abcdefghijk temp"_qs << QList<int>{1};
        QTest::newRow("a line of five") << u"a Cpu"_qs << QList<int>{0};
        // C is the sixteenth byte and P the seventeenth, so the first pair of the literal
        // straddles a 16-byte boundary.
        QTest::newRow("across the sixteenth byte") << u"0123456789abcdeCPU"_qs << QList<int>{0};
        QTest::newRow("at the seventeenth byte") << u"0123456789abcdefCPU"_qs << QList<int>{0};
        QTest::newRow("last pair of a long line")
            << u"0123456789abcdef0123456789abcdef gc"_qs << QList<int>{3};
        QTest::newRow("in the middle of a long line")
            << u"0123456789abcdef0123456789 tEmPo abcdef0123456789"_qs << QList<int>{1, 2};
        QTest::newRow("cut off at the end of a long line")
            << u"0123456789abcdef0123456789abcdefte"_qs << QList<int>{};
    }

    void scan() {
        QFETCH(QString, line);
        QFETCH(QList<int>, expected);
        // With few literals a line is compared with their pairs, with many looked up in the
        // tables: both ways find the same. The others' "#" is in none of the lines.
        for (const int others : {0, 40}) {
            LiteralFilter filter;
            filter.add("CPU", 0);
            filter.add("temp", 1);
            filter.add("tempo", 2);
            filter.add("gc", 3);
            for (int i = 0; i < others; ++i) {
                // Ids start at 10 to stay apart from the four literals under test. With i from 0
                // to 39 the second character runs from 0 to W.
                filter.add(std::string("#") + char('0' + i), 10 + i);
            }
            // The line alone in a block of its size, so reading past it would show.
            const std::string utf8 = line.toStdString();
            const std::unique_ptr<char[]> exact(new char[utf8.size()]);
            std::copy(utf8.begin(), utf8.end(), exact.get());
            std::vector<int> found;
            filter.scan(std::string_view(exact.get(), utf8.size()), found);
            // The test leaves open in what order and how often scan reports an id; temp, for one,
            // occurs twice in "temp: 4, tempo: 5". Sorting and removing duplicates leaves the
            // plain set, so expected lists must be in ascending order.
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            QCOMPARE(QList<int>(found.begin(), found.end()), expected);
        }
    }
};

QTEST_GUILESS_MAIN(LiteralFilterTest)
#include "literalfilter_test.moc"
