/*
 * Checks Regex from outside: patterns go through Regex::compile, and the result is asked for a
 * capture, a search with its stop flag, a list of matches or its error. Functions ending in _data
 * build a table of rows, and QtTest runs the function of the same name once per row, so one
 * failing row leaves the others running. Subjects reach the expression as views on UTF-8 bytes, so
 * the bytes behind a view have to live until the call returns.
 */
#include "engine/regex.h"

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
        // ż, ó and ł lie outside ASCII, so \w has to go by Unicode properties; by ASCII rules the
        // capture would be a lone w.
        QTest::newRow("unicode word") << u"(\\w+)"_s << true << u"żółw!"_s << u"żółw"_s;
        QTest::newRow("dot stops at U+2028") << u"a(.*)"_s << true << u"abc\u2028def"_s << u"bc"_s;
        QTest::newRow("dot stops at CR") << u"a(.*)"_s << true << u"abc\rdef"_s << u"bc"_s;
        // The pattern matches at y while group 1 takes no part. That gives no value, the same
        // result as no match.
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

        // Unescaped, the group repeats over either one character that is neither a quote nor a
        // backslash, or a backslash with the character after it. With ab repeated 1000 times that
        // makes 2000 repetitions.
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
        // Each ab and each blank is one repetition, so 16000 pairs give 32000 of them before the
        // exclamation mark.
        QTest::newRow("words and blanks, 48 000 characters")
            << u"^((?:\\w+|\\s)+)!$"_s << QByteArray() << QByteArray("ab ").repeated(16000)
            << QByteArray("!");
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

        // Each a can be taken by either branch, so 30 of them ahead of the ! give 2^30, about a
        // billion, paths to try before the search could fail by itself.
        QTest::newRow("alternation of equals, short line")
            << u"(a|a)+$"_s << QByteArray("a").repeated(30) + "!" << false << true;
        QTest::newRow("alternation of equals, long line")
            << u"(a|a)+$"_s << QByteArray("a").repeated(5000) + "!" << false << true;
        // A word ab can be one repetition or two (a, then b with the blank), so 40 words give 2^40
        // ways to fail.
        QTest::newRow("nested quantifiers")
            << u"^(\\w+\\s?)*$"_s << QByteArray("ab ").repeated(40) + "!" << false << true;
        QTest::newRow("same pattern, a line it matches")
            << u"(a|a)+$"_s << QByteArray("a").repeated(30) << true << false;
        QTest::newRow("plain pattern, no match")
            << u"Temp: (\\d+)"_s << QByteArray("Load: 5") << false << false;
    }

    void searchTellsAStopFromNoMatch() {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, line);
        QFETCH(bool, matched);
        QFETCH(bool, stopped);
        const auto re = Regex::compile(pattern);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        const Regex::Search search =
            re.search(std::string_view(line.constData(), std::size_t(line.size())));
        QCOMPARE(search.match.has_value(), matched);
        QCOMPARE(search.stopped, stopped);
    }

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

    void matchAllStepsOverEmptyMatches() {
        const auto re = Regex::compile(u"x*"_s);
        // é takes two bytes, so the empty matches lie at bytes 0, 1 and 3. The search has to step
        // by whole characters; offset 2 is inside é.
        const std::string subject = "aé";
        QCOMPARE(re.matchAll(subject).size(), std::size_t(3));
    }

    void escapeMatchesLiterally() {
        const QString heading = u"Cost ($) [a+b]"_s;
        // Unescaped, $ would be an anchor and [a+b] a set of three characters. The ^ and $ added
        // around the escaped part force the whole heading to match.
        const auto re = Regex::compile(u"^"_s + Regex::escape(heading) + u"$"_s);
        QVERIFY(re.isValid());
        QVERIFY(re.matches(heading.toStdString()));
        QVERIFY(!re.matches("Cost $ ab"));
    }
};

QTEST_GUILESS_MAIN(RegexTest)
#include "regex_test.moc"
