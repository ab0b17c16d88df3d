/*
 * Checks how Regex compiles, searches and escapes, by running patterns over UTF-8 lines and
 * comparing the captures and the flags that come back. A slot with data takes its rows from the
 * slot of the same name ending in _data, so the column names and types there must agree with the
 * QFETCH lines. Much of it concerns long lines and heavy backtracking, where a search must either
 * give the right match or report that it was stopped.
 */
#include "engine/regex.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

class RegexTest : public QObject {
    Q_OBJECT

private slots:
    void capture_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected"); // "<none>" for no match

        QTest::newRow("simple") << u"Temp: (\\d+)"_s << true << u"Temp: 42"_s << u"42"_s;
        QTest::newRow("case-insensitive") << u"temp: (\\d+)"_s << true << u"TEMP: 7"_s << u"7"_s;
        QTest::newRow("case-sensitive")
            << u"temp: (\\d+)"_s << false << u"TEMP: 7"_s << u"<none>"_s;
        // If \w knew ASCII alone, the first match would be the lone "w" at the end of the word.
        QTest::newRow("unicode word") << u"(\\w+)"_s << true << u"żółw!"_s << u"żółw"_s;
        QTest::newRow("dot stops at U+2028") << u"a(.*)"_s << true << u"abc\u2028def"_s << u"bc"_s;
        QTest::newRow("dot stops at CR") << u"a(.*)"_s << true << u"abc\rdef"_s << u"bc"_s;
        QTest::newRow("unset group") << u"(x)?y"_s << true << u"y"_s << u"<none>"_s;
    }

    void capture() {
        QFETCH(QString, pattern);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        const auto re =
            Regex::compile(pattern, caseInsensitive ? Regex::CaseSensitivity::Insensitive
                                                    : Regex::CaseSensitivity::Sensitive);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        const QByteArray utf8 = subject.toUtf8();
        const auto value = re.firstCapture(std::string_view(utf8.constData(), utf8.size()));
        QCOMPARE(value.value_or(u"<none>"_s), expected);
    }

    // A repeated group backtracks once per repetition; a long value must still match, as it
    // does on a short line.
    void longRepetitionsStillMatch_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        // Each round of the group takes one character that is neither a quote nor a backslash, or
        // a backslash with the character after it. "ab" repeated 1000 times therefore needs 2000
        // rounds.
        const QString quoted = u"\"value\":\"((?:[^\"\\\\]|\\\\.)*)\""_s;
        QTest::newRow("quoted value, 2 000 characters")
            << quoted << QByteArray(R"({"value":")") << QByteArray("ab").repeated(1000)
            << QByteArray(R"("})");
        QTest::newRow("quoted value, 200 000 characters")
            << quoted << QByteArray(R"({"value":")") << QByteArray("ab").repeated(100000)
            << QByteArray(R"("})");
        QTest::newRow("grouped digits, 4 000 characters")
            << u"total=((?:\\d|,)+)"_s << QByteArray("total=") << QByteArray("1,").repeated(2000)
            << QByteArray(" end");
        // Each "ab " takes two rounds, one for the word and one for the blank: 32 000 rounds for
        // 48 000 characters. The last blank belongs to the value.
        QTest::newRow("words and blanks, 48 000 characters")
            << u"^((?:\\w+|\\s)+)!$"_s << QByteArray() << QByteArray("ab ").repeated(16000)
            << QByteArray("!");
        QTest::newRow("quoted value, 839 000 characters")
            << quoted << QByteArray(R"({"value":")") << QByteArray("ab").repeated(419500)
            << QByteArray(R"("})");
        // Searches that go once through a long line, but count a step per byte or more.
        QTest::newRow("last number after 200 KB of digits")
            << u"(\\d+)$"_s << QByteArray(200 * 1024, '7') + ' ' << QByteArray("42")
            << QByteArray();
        // No attempt that starts among the letters can succeed, because the "!" stands between
        // them and the end of the line.
        QTest::newRow("last word after 100 KB of letters")
            << u"(\\w+)$"_s << QByteArray(100000, 'a') + '!' << QByteArray("last") << QByteArray();
        QTest::newRow("last token after 100 KB of them")
            << u"(\\S+)$"_s << QByteArray(100000, 'x') + ' ' << QByteArray("end") << QByteArray();
        // The greedy (.+) first takes the whole line, then gives back more than 60 000 characters
        // until the only colon fits, which leaves "Total" in group 1.
        QTest::newRow("heading of a 60 KB colon pair")
            << u"(.+)\\s*\\:\\s+(.+)"_s << QByteArray() << QByteArray("Total")
            << ": " + QByteArray(60 * 1024, 'x');
    }

    void longRepetitionsStillMatch() {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        const auto re = Regex::compile(pattern);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        const QByteArray line = before + value + after;
        const auto captured = re.firstCapture(std::string_view(line.constData(), line.size()));
        // Leaves the slot when there is no capture, so the optional is not dereferenced empty
        // below.
        QVERIFY(captured);
        QCOMPARE(captured->toUtf8(), value);
    }

    // A runaway pattern is stopped at the bound on one search's cost, and says so: a stopped
    // search is not a line that does not match.
    void searchTellsAStopFromNoMatch_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<bool>("stopped");

        // Either branch can take each "a", so the 30 letters can be split in 2^30 ways from the
        // first start alone, and each of them fails at the "!".
        QTest::newRow("alternation of equals, short line")
            << u"(a|a)+$"_s << QByteArray("a").repeated(30) + "!" << false << true;
        QTest::newRow("alternation of equals, long line")
            << u"(a|a)+$"_s << QByteArray("a").repeated(5000) + "!" << false << true;
        // As the blank is optional, "ab " is one round or two ("a", then "b "), which makes 2^40
        // ways over 40 repeats.
        QTest::newRow("nested quantifiers")
            << u"^(\\w+\\s?)*$"_s << QByteArray("ab ").repeated(40) + "!" << false << true;
        // Here $ holds right after the last "a", so the first attempt succeeds without
        // backtracking: it takes a failing line to make this pattern run away.
        QTest::newRow("same pattern, a line it matches")
            << u"(a|a)+$"_s << QByteArray("a").repeated(30) << true << false;
        QTest::newRow("plain pattern, no match")
            << u"Temp: (\\d+)"_s << QByteArray("Load: 5") << false << false;
        // Every attempt reads to the end of the line, and the JIT counts little of it.
        QTest::newRow("words and no number, 100 KB")
            << u"(?:\\w+ )+(\\d+)"_s << QByteArray("alpha beta gamma ").repeated(6000) << false
            << true;
        // The piece is 17 bytes long, so 61 680 of them make 1 048 560 bytes, 16 short of 1 MiB.
        QTest::newRow("words and no number, 1 MiB")
            << u"(?:\\w+ )+(\\d+)"_s << QByteArray("alpha beta gamma ").repeated(61680) << false
            << true;
        QTest::newRow("alternation of equals, 1 MiB")
            << u"(a|a)+$"_s << QByteArray(1 << 20, 'a') + '!' << false << true;
    }

    void searchTellsAStopFromNoMatch() {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, line);
        QFETCH(bool, matched);
        QFETCH(bool, stopped);
        const auto re = Regex::compile(pattern);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        QElapsedTimer took;
        took.start();
        const Regex::Search search =
            re.search(std::string_view(line.constData(), std::size_t(line.size())));
        // Not a measure of speed (bench_runawaypattern is), only far from the seconds that an
        // unbounded search spends on these lines.
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(search.match.has_value(), matched);
        QCOMPARE(search.stopped, stopped);
        // find() reports through a type of its own, so both flags are checked again; the time
        // check above covers search() alone.
        const Regex::Found found =
            re.find(std::string_view(line.constData(), std::size_t(line.size())));
        QCOMPARE(found.matched, matched);
        QCOMPARE(found.stopped, stopped);
    }

    // A long line is searched a stretch of start positions at a time; the first match is the
    // one a single search finds, also where an attempt looks behind its start, where it must
    // begin at the start of the search (\G) or where the first stretches find nothing.
    void longLineGivesTheFirstMatch_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected"); // "<none>" for no match

        // Each "é" is two bytes, so this is 120 000 bytes long, and a byte offset into it can fall
        // inside a character.
        const QByteArray wide = QByteArray("\xC3\xA9").repeated(60000); // "é"
        QTest::newRow("look-behind at a stretch's start")
            << u"(?<=id=)(\\d+)"_s << wide + "id=42" << u"42"_s;
        // Every "1" in the run follows an "a", so no boundary stands before it and "77" is the
        // first match.
        QTest::newRow("word boundary")
            << u"\\b(\\d+)\\b"_s << QByteArray("a1").repeated(50000) + " 77" << u"77"_s;
        // The only match is the empty one after the last "y", so the position at the line's length
        // has to be tried as a start too.
        QTest::newRow("match at the very end") << u"(x?)$"_s << QByteArray(100000, 'y') << u""_s;
        QTest::newRow("non-ASCII value") << u"=(\\w+)"_s << wide + "=" + wide.left(6) << u"ééé"_s;
        // The digits begin at offset 1. If \G also held where a later stretch starts, they would
        // be found there.
        QTest::newRow("search anchored at its start")
            << u"\\G(\\d+)"_s << "a" + QByteArray(100000, '1') << u"<none>"_s;
        QTest::newRow("anchored pattern")
            << u"^(\\d+)"_s << "a" + QByteArray(100000, '1') << u"<none>"_s;
        QTest::newRow("leading dot-star")
            << u".*=(\\d+)"_s << QByteArray(100000, 'x') + "=5" << u"5"_s;
        // a+ takes all the letters, "b" fails on the "c", and the verb moves the next start past
        // them. Without that, (a)c would match at the last "a" and give "a".
        QTest::newRow("skip verb")
            << u"a+(*SKIP)b|(a)c"_s << QByteArray(100000, 'a') + "c" << u"<none>"_s;
        // Once the "a" is reached and "b" fails, the verb ends the whole search, so (a)c is not
        // tried, neither there nor from a later start.
        QTest::newRow("commit verb")
            << u"a(*COMMIT)b|(a)c"_s << QByteArray(100000, 'x') + "ac" << u"<none>"_s;
        QTest::newRow("invalid UTF-8 before it")
            << u"v=(\\d+)"_s << QByteArray("\xFF\xC3").repeated(50000) + "v=12" << u"12"_s;
    }

    void longLineGivesTheFirstMatch() {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        const auto re = Regex::compile(pattern);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        const Regex::Search search =
            re.search(std::string_view(line.constData(), std::size_t(line.size())));
        QVERIFY(!search.stopped);
        // A match whose group 1 is unset gives empty text, which keeps it apart from a miss.
        const QString value = !search.match ? u"<none>"_s : search.match->text(1).value_or(u""_s);
        QCOMPARE(value, expected);
    }

    // The limits grow with the line and stay within their bounds.
    void limitsFollowTheLineLength() {
        // Lines of 0 and 1000 bytes both get the base match limit, while at 1 MiB the limit is the
        // length times the share per byte. The time limit instead adds its share to the base.
        QCOMPARE(Regex::matchLimit(0), Regex::kMatchLimit);
        QCOMPARE(Regex::matchLimit(1000), Regex::kMatchLimit);
        QCOMPARE(Regex::matchLimit(1 << 20), (1u << 20) * Regex::kMatchLimitPerByte);
        QCOMPARE(Regex::timeLimit(0), Regex::kTimeLimit);
        QCOMPARE(Regex::timeLimit(1 << 20), Regex::kTimeLimit + Regex::kTimeLimitPerMiB);
    }

    // A pattern that does not compile still gives an object, which carries the error text and
    // matches nothing, not even the word in the pattern.
    void invalidPatternIsAValue() {
        const auto re = Regex::compile(u"(unclosed"_s);
        QVERIFY(!re.isValid());
        QVERIFY(!re.errorString().isEmpty());
        QVERIFY(!re.matches("unclosed"));
    }

    void invalidUtf8SubjectIsNoError() {
        const auto re = Regex::compile(u"v=(\\d+)"_s);
        const std::string subject = "\xff\xfe v=12";
        QCOMPARE(re.firstCapture(subject).value_or(QString()), u"12"_s);
    }

    // x* matches only emptily here: before "a", before "é" and at the end, so three times.
    // Stepping by bytes would add a fourth inside the two-byte "é".
    void matchAllStepsOverEmptyMatches() {
        const auto re = Regex::compile(u"x*"_s);
        const std::string subject = "aé";
        QCOMPARE(re.matchAll(subject).size(), std::size_t(3));
    }

    // Unescaped, ($) would be a group around an end anchor and [a+b] a class for one character, so
    // the heading would not match itself.
    void escapeMatchesLiterally() {
        const QString heading = u"Cost ($) [a+b]"_s;
        const auto re = Regex::compile(u"^"_s + Regex::escape(heading) + u"$"_s);
        QVERIFY(re.isValid());
        QVERIFY(re.matches(heading.toStdString()));
        QVERIFY(!re.matches("Cost $ ab"));
    }
};

QTEST_GUILESS_MAIN(RegexTest)
#include "regex_test.moc"
