/*
 * Checks the matcher in LiteralRun against PCRE2 by comparing their answers on random lines. A
 * table gives patterns and whether LiteralRun::of() has to take them. For each one, linesNear()
 * builds lines from pieces that leadOf() and tailOf() read out of the pattern text, and byPcre2()
 * supplies the result to compare with. Regex::find() has to agree on each line, LiteralRun::find()
 * on those it says it answered. A second, smaller table holds lines that LiteralRun has to leave
 * unanswered although it takes their pattern.
 */
#include "engine/literalrun.h"
#include "engine/regex.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>
#include <vector>

namespace {

// What PCRE2 alone finds: search() never takes the shortcut.
struct Expected {
    bool matched = false;
    bool stopped = false;
    // Empty when nothing matched. The tests compare it on such lines too, so a failed find() has
    // to report an empty group as well.
    std::string group;
};

// The group is copied into a string because the search result it is viewed through ends with this
// function.
Expected byPcre2(const Regex &regex, std::string_view line) {
    const Regex::Search search = regex.search(line);
    Expected expected;
    expected.stopped = search.stopped;
    if (search.match) {
        expected.matched = true;
        expected.group = std::string(search.match->view(1));
    }
    return expected;
}

// Lines that come close to a match in every way the shape allows: the literals in either case
// and cut short, the class's own bytes and its neighbours, newline characters, bytes beyond
// ASCII (the Kelvin sign, which caseless "k" matches; a byte that is no UTF-8).
std::vector<std::string> linesNear(const std::string &lead, const std::string &tail, int count,
                                   quint32 seed) {
    // A caseless "k" matches the Kelvin sign too.
    std::string kelvin = lead;
    // Ends because the three bytes put in hold no "k": "disk: " becomes "dis", the Kelvin sign and
    // ": ". A lead without "k" stays as it is.
    for (std::size_t at = kelvin.find('k'); at != std::string::npos; at = kelvin.find('k')) {
        kelvin.replace(at, 1, "\xE2\x84\xAA");
    }
    // The tail is empty for a pattern that ends with its group; such a piece adds nothing to a
    // line. The zero byte needs the counted constructor, since a plain "\0" literal would give an
    // empty string.
    const std::vector<std::string> pieces = {kelvin,
                                             lead,
                                             lead.substr(0, lead.size() / 2),
                                             tail,
                                             "0",
                                             "42",
                                             "7.5",
                                             "'",
                                             "x",
                                             "X",
                                             "k",
                                             "K",
                                             " ",
                                             ":",
                                             "=",
                                             "]",
                                             "-",
                                             "\n",
                                             "\r",
                                             "\v",
                                             "\f",
                                             "\t",
                                             std::string(1, '\0'),
                                             "\xE2\x84\xAA",
                                             "\xFF",
                                             "abc",
                                             "Z9"};
    // Some of these fit a digit class, some a letter class, some a blank or a negated one, so a
    // run built from several often stops fitting halfway: "42" and then "abc" ends a run of digits
    // after two bytes.
    const std::vector<std::string> runs = {"0", "42", "7.5", "abc", "ff", "-",
                                           "x", "Z9", "'",   "  ",  "\t"};
    // The same seed gives the same lines, so a failing line can be produced again.
    QRandomGenerator random(seed);
    std::vector<std::string> lines;
    for (int n = 0; n < count; ++n) {
        std::string line;
        // The upper bound is excluded: a line has one to eight parts.
        const int parts = int(random.bounded(1, 9));
        // Every other line is built around the literals, with what a run may hold between.
        const bool shaped = random.bounded(2) == 0;
        // With -1 no part equals leadAt, so the line is made of random pieces alone. A shaped line
        // still has random pieces around the built one, so a match need not begin at the line's
        // first byte.
        const int leadAt = shaped ? int(random.bounded(parts)) : -1;
        for (int p = 0; p < parts; ++p) {
            std::string piece = pieces[random.bounded(quint32(pieces.size()))];
            if (p == leadAt) {
                piece = random.bounded(8) == 0 ? kelvin : lead;
                // One to three runs follow the literal: "cpu: " with "42" and "7.5" gives "cpu:
                // 427.5", where a digit class has to stop at the dot.
                for (quint32 r = random.bounded(1, 4); r > 0; --r) {
                    piece += runs[random.bounded(quint32(runs.size()))];
                }
                // One time in four the closing literal is left off, so a run that fits may still
                // lack its end.
                if (random.bounded(4) != 0) {
                    piece += tail;
                }
            }
            if (random.bounded(4) == 0) {
                // Turns the case of a quarter of the pieces, ASCII letters only, which leaves the
                // bytes of longer characters whole. A caseless pattern has to match them still;
                // for one with case they become near misses.
                for (char &c : piece) {
                    if (c >= 'a' && c <= 'z') {
                        c = char(c - 'a' + 'A');
                    } else if (c >= 'A' && c <= 'Z') {
                        c = char(c - 'A' + 'a');
                    }
                }
            }
            line += piece;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

class LiteralRunTest : public QObject {
    Q_OBJECT

private slots:
    // The rows down to "a run that gives back to the group" have to be taken, those from "an
    // anchor" on refused. Refused patterns go through the line comparison too, since find() has to
    // work for them as well.
    void shape_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("caseless");
        QTest::addColumn<bool>("taken");
        QTest::newRow("digits in a class") << u"cpu: ([0-9]+)"_qs << true << true;
        QTest::newRow("\\d") << u"cpu: (\\d+)"_qs << true << true;
        QTest::newRow("a dot to the end") << u"Total: (.+)"_qs << true << true;
        QTest::newRow("a negated class and its closing quote")
            << u"name '([^']+)'"_qs << true << true;
        QTest::newRow("escaped brackets") << u"\\[queue\\] ([0-9]+)"_qs << true << true;
        QTest::newRow("a dot in a class") << u"temp = ([0-9.]+)"_qs << true << true;
        QTest::newRow("a closing word") << u"took ([\\d.]+) ms"_qs << true << true;
        QTest::newRow("dashes at the ends of a class") << u"id ([-a-f0-9-]+)"_qs << true << true;
        // Here the literal can match more bytes than it has itself: the Kelvin sign takes three
        // where "k" takes one, so the group's start cannot be counted from the pattern's length.
        QTest::newRow("a k without case") << u"disk: (\\d+)"_qs << true << true;
        QTest::newRow("letters with case") << u"k: ([a-z]+)!"_qs << false << true;
        QTest::newRow("an automatic tile's pattern") << u"cpu\\s*\\:\\s+(.+)"_qs << true << true;
        QTest::newRow("blanks before the value") << u"load\\s+(\\d+)"_qs << true << true;
        QTest::newRow("digits that may be none") << u"v\\d*x(.+)"_qs << true << true;
        QTest::newRow("a class repeated before the group")
            << u"id [a-f]+ ([0-9]+)"_qs << true << true;
        // Without case the class takes the closing letter too, so the run has to give it back: in
        // "x abz" the group is "ab".
        QTest::newRow("a closing letter the class takes in the other case")
            << u"x ([a-z]+)Z"_qs << true << true;
        // The last 5 of the run is the closing one: "x 4255" gives the group "425", while "x 5"
        // has nothing left for the group and does not match.
        QTest::newRow("a closing character the class takes") << u"x ([0-9]+)5"_qs << true << true;
        // The dot is greedy and passes over earlier closing characters: "x a!b!c" gives "a!b".
        QTest::newRow("a dot before a closing literal") << u"x (.+)!"_qs << true << true;
        // The first run takes all the blanks and gives back just one. After "a" and three blanks
        // the group is the third blank; with a single blank there is no match.
        QTest::newRow("a run that gives back to the group") << u"a\\s+(\\s+)"_qs << true << true;
        QTest::newRow("an anchor") << u"^cpu: (\\d+)"_qs << true << false;
        QTest::newRow("an end anchor") << u"cpu: (\\d+)$"_qs << true << false;
        QTest::newRow("an alternative") << u"cpu: (\\d+)|mem"_qs << true << false;
        QTest::newRow("an option group") << u"(?i)cpu: (\\d+)"_qs << true << false;
        QTest::newRow("a repeat that allows none") << u"cpu: (\\d*)"_qs << true << false;
        QTest::newRow("a repeated group") << u"cpu: (\\d+)+"_qs << true << false;
        QTest::newRow("no literal first") << u"(\\d+)"_qs << true << false;
        QTest::newRow("a class first") << u"\\s*cpu: (\\d+)"_qs << true << false;
        QTest::newRow("a lazy repeat") << u"cpu\\s*?: (\\d+)"_qs << true << false;
        QTest::newRow("a counted repeat") << u"cpu\\s{2}(\\d+)"_qs << true << false;
        QTest::newRow("an optional class") << u"cpu\\s?: (\\d+)"_qs << true << false;
        QTest::newRow("a word class") << u"cpu: (\\w+)"_qs << true << false;
        // A closing bracket that comes first in a class is a member of it, so this class ends at
        // the second one.
        QTest::newRow("a bracket first in a class") << u"cpu: ([]x]+)"_qs << true << false;
        QTest::newRow("a POSIX class") << u"cpu: ([[:digit:]]+)"_qs << true << false;
        QTest::newRow("an escape sequence in a class") << u"cpu: ([\\t0-9]+)"_qs << true << false;
        QTest::newRow("a second group") << u"cpu: (\\d+)(x)"_qs << true << false;
        QTest::newRow("a group in the group") << u"cpu: ((\\d+))"_qs << true << false;
        QTest::newRow("a quantified literal") << u"cpus?: (\\d+)"_qs << true << false;
        QTest::newRow("beyond ASCII") << u"GRÖSSE: (\\d+)"_qs << true << false;
    }

    // A pattern is taken only when its shape can be matched without backtracking; for every
    // pattern taken, the first match and its group are PCRE2's on every line it answers for,
    // and a line it does not answer for goes to PCRE2 with the same result through find().
    void shape() {
        QFETCH(QString, pattern);
        QFETCH(bool, caseless);
        QFETCH(bool, taken);
        const QByteArray utf8 = pattern.toUtf8();
        const auto run =
            LiteralRun::of(std::string_view(utf8.constData(), std::size_t(utf8.size())), caseless);
        QCOMPARE(run.has_value(), taken);
        const Regex regex = Regex::compile(pattern, caseless ? Regex::CaseSensitivity::Insensitive
                                                             : Regex::CaseSensitivity::Sensitive);
        // The refused patterns have to be good ones for PCRE2 too; a pattern that does not compile
        // would give nothing to compare.
        QVERIFY(regex.isValid());
        const std::string literal = leadOf(pattern);
        int answered = 0;
        int matched = 0;
        for (const std::string &line : linesNear(literal, tailOf(pattern), 4000, qHash(pattern))) {
            const Expected expected = byPcre2(regex, line);
            const Regex::Found found = regex.find(line, 1);
            QCOMPARE(found.matched, expected.matched);
            QCOMPARE(found.stopped, expected.stopped);
            QCOMPARE(std::string(found.group), expected.group);
            if (run) {
                // An unanswered line is no failure here: the find() of the regex above has already
                // been held to PCRE2's result for it.
                if (const LiteralRun::Answer answer = run->find(line); answer.answered) {
                    ++answered;
                    QCOMPARE(answer.matched, expected.matched);
                    QCOMPARE(std::string(answer.group), expected.group);
                    matched += answer.matched ? 1 : 0;
                }
            }
        }
        if (run) {
            // The lines exercise both outcomes.
            QVERIFY2(answered > 1000, qPrintable(QString::number(answered)));
            QVERIFY2(matched > 50, qPrintable(QString::number(matched)));
        }
    }

    // A line that would make the search read it over and over, or a long one, is left to
    // PCRE2 and its bounds.
    void costlyLinesGoToPcre2_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("line");
        // Each of the 1000 starts would read to the end and find no quote: 999 + 998 + ... bytes,
        // about half a million for one short line.
        QTest::newRow("a run that fails its closing quote from every start")
            << u"x([^']+)'"_qs << QByteArray(1000, 'x');
        // This line does match, with the group "12" behind 2000 blanks, so the result below shows
        // that the line was handed on and not given up.
        QTest::newRow("longer than a line it answers for")
            << u"cpu: (\\d+)"_qs << QByteArray(2000, ' ') + "cpu: 12";
    }

    void costlyLinesGoToPcre2() {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, line);
        const QByteArray utf8 = pattern.toUtf8();
        const auto run =
            LiteralRun::of(std::string_view(utf8.constData(), std::size_t(utf8.size())), true);
        // The pattern itself is taken; it is the single line that gets no answer.
        QVERIFY(run);
        const std::string_view subject(line.constData(), std::size_t(line.size()));
        QVERIFY(!run->find(subject).answered);
        const Regex regex = Regex::compile(pattern);
        const Expected expected = byPcre2(regex, subject);
        const Regex::Found found = regex.find(subject, 1);
        QCOMPARE(found.matched, expected.matched);
        QCOMPARE(std::string(found.group), expected.group);
    }

private:
    // The pieces the lines are made of: what the pattern before its group stands for, a blank
    // for "\\s", a digit for "\\d" and a letter for another class.
    static std::string leadOf(const QString &pattern) {
        const QByteArray utf8 = pattern.toUtf8();
        std::string lead;
        // Stops at the first bracket that opens a group. An escaped character is consumed together
        // with its backslash, so it cannot end the loop: "\\[queue\\] (" gives "[queue] ".
        for (qsizetype i = 0; i < utf8.size() && utf8[i] != '('; ++i) {
            const char c = utf8[i];
            if (c == '\\' && i + 1 < utf8.size()) {
                const char escaped = utf8[++i];
                lead += escaped == 's' ? ' ' : escaped == 'd' ? '7' : escaped;
            } else if (c == '[') {
                // Stops on the closing bracket, which the loop's own step then passes. The letter
                // added for the class lies in [a-f], so "id [a-f]+ (" becomes "id b ", a text that
                // the pattern matches up to its group.
                while (i < utf8.size() && utf8[i] != ']') {
                    ++i;
                }
                lead += 'b';
            } else if (c != '^' && c != '*' && c != '+' && c != '?') {
                lead += c;
            }
        }
        return lead;
    }
    // Takes what follows the last closing bracket, without backslashes and the end anchor: " ms"
    // for "took ([\\d.]+) ms", nothing for "cpu: (\\d+)$".
    static std::string tailOf(const QString &pattern) {
        const QByteArray utf8 = pattern.toUtf8();
        const qsizetype close = utf8.lastIndexOf(')');
        std::string tail;
        for (qsizetype i = close + 1; i < utf8.size(); ++i) {
            if (utf8[i] != '\\' && utf8[i] != '$') {
                tail += utf8[i];
            }
        }
        return tail;
    }
};

QTEST_GUILESS_MAIN(LiteralRunTest)
#include "literalrun_test.moc"
