/*
 * Checks how an auto capture group turns one matched log line into a pattern for later lines of
 * the same heading. A group's regex is compiled and matched, the capture marked as heading is
 * replaced by its own literal text, and the resulting pattern is compiled again and run against
 * further lines. RegexParser supplies bracket ranges of a pattern and is tested on its own,
 * because the replacement depends on brackets being numbered the way the regex engine numbers
 * captures. The remaining tests pin the predefined groups' contents and their JSON form, including
 * which key a failed decode reports.
 */
#include "engine/capturegroups.h"
#include "engine/regexparser.h"
#include "storage/localizable.h"

#include <QJsonArray>
#include <QTest>

namespace {

using TokenType = AutoCaptureGroup::TokenType;

// Looks a group up by its id. The activity and signpost groups are asked for by name because
// builtIn() holds only the four text groups. The result refers to an element of the list that
// builtIn() hands out, so that list has to outlive the call. An unknown id ends the process
// through qFatal, so a mistyped id in a data row cannot pass unnoticed.
const AutoCaptureGroup &groupById(const QString &id) {
    if (id == u"activity") {
        return CaptureGroups::activity();
    }
    if (id == u"signpost") {
        return CaptureGroups::signpost();
    }
    for (const auto &group : CaptureGroups::builtIn()) {
        if (group.id == id) {
            return group;
        }
    }
    qFatal("no group %s", qPrintable(id));
}

// Runs the full path from a line to a tile pattern. In the result, first is the new pattern and
// second is the heading text. The result is empty both when the line does not match and when the
// match yields no heading, so a test that expects nothing needs a line that does match.
std::optional<std::pair<QString, QString>> headingFor(const AutoCaptureGroup &group,
                                                      const QString &text) {
    // The string_view borrows these bytes, so the array is a named local that lives until the
    // match has been read in the return statement.
    const QByteArray utf8 = text.toUtf8();
    const auto match = CaptureGroups::compile(group).match(
        std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!match) {
        return std::nullopt;
    }
    return CaptureGroups::headingPattern(group, *match);
}

using Ranges = QList<RegexParser::Range>;

} // namespace

class AutoCaptureGroupTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes the order of the groups as well as their contents. Other tests take at(0) and rely on
    // it being the colon pair.
    void textGroups() {
        const auto &groups = CaptureGroups::builtIn();
        QCOMPARE(groups.size(), 4);
        QStringList ids, patterns, displays;
        for (const auto &group : groups) {
            ids << group.id;
            patterns << group.regex;
            displays << group.displayText;
            QVERIFY(!group.isEnabled);
            // Token types run parallel to the capture groups: entry 0 describes capture 1 and
            // entry 1 describes capture 2. Both captures of each text group therefore have a role.
            QCOMPARE(group.tokenTypes, QList<TokenType>({TokenType::heading, TokenType::value}));
            QCOMPARE(group.examples.size(), 4);
            QVERIFY(CaptureGroups::compile(group).isValid());
        }
        QCOMPARE(ids, QStringList({"colon-pair", "value-in-quotes", "variable", "labeled"}));
        // The blanks differ between the patterns. The colon may follow the heading directly but
        // needs a blank after it, the equals sign needs blanks on both sides, and a label's
        // closing bracket may touch its value.
        QCOMPARE(patterns, QStringList({R"((.+)\s*\:\s+(.+))", R"((.+)\s+'(.+)')",
                                        R"((.+)\s+=\s+(.+))", R"(\[(.+)\]\s*(.+))"}));
        QCOMPARE(displays, QStringList({"(.heading): [Text or number]", "(.heading) '[Text]'",
                                        "(.heading) = [Text or number]", "[(.heading)] [Text]"}));
        QCOMPARE(groups.at(1).examples.at(2), QStringLiteral("Logged user   'Admin'"));
        QCOMPARE(groups.at(0).examples.at(3), QStringLiteral("Last user login: 2022-01-01 11:14"));

        // Titles and descriptions come from the string table, under these keys.
        const QStringList keys = {"ColonSeparateValues", "ColonSeparatedValuesDescription",
                                  "ValuesInQuotes",      "ValuesInQuotesDescription",
                                  "ValuesWithEquals",    "ValuesWithEqualsDescription",
                                  "SquareBracketsLabel", "SquareBracketsLabelDescription"};
        // The keys come in pairs, name first and description second, in the order of the groups.
        // For i = 2, the variable group, that gives keys 4 and 5.
        for (qsizetype i = 0; i < groups.size(); ++i) {
            // The next comparison goes through the same string table, so whether the key exists at
            // all is checked separately.
            QVERIFY(Localizable::contains(keys.at(2 * i)));
            QCOMPARE(groups.at(i).name, Localizable::string(keys.at(2 * i)));
            QCOMPARE(groups.at(i).description, Localizable::string(keys.at(2 * i + 1)));
        }
    }

    // Activity has a single value token and so can never supply a heading. Signpost has both
    // tokens and, unlike the other groups, starts enabled.
    void singleGroups() {
        const auto &activity = CaptureGroups::activity();
        QCOMPARE(activity.id, QStringLiteral("activity"));
        QCOMPARE(activity.regex, QStringLiteral("(.+)"));
        QCOMPARE(activity.name, QStringLiteral("Input Activity"));
        QCOMPARE(activity.description, QStringLiteral("Matches any input"));
        QCOMPARE(activity.examples, QStringList({"Text"}));
        QCOMPARE(activity.displayText, QStringLiteral("[Any Input Text]"));
        QVERIFY(!activity.isEnabled);
        QCOMPARE(activity.tokenTypes, QList<TokenType>({TokenType::value}));

        const auto &signpost = CaptureGroups::signpost();
        QCOMPARE(signpost.id, QStringLiteral("signpost"));
        QCOMPARE(signpost.regex, QStringLiteral("signpostEvent:(.+):(.+)"));
        QCOMPARE(signpost.name, QStringLiteral("Signpost Intervals"));
        QCOMPARE(signpost.description, QStringLiteral("Matches signpost intervals"));
        // The leading blank is part of the display text.
        QCOMPARE(signpost.displayText, QStringLiteral(" (.heading) [Intervals]"));
        QVERIFY(signpost.isEnabled);
        QCOMPARE(signpost.tokenTypes, QList<TokenType>({TokenType::heading, TokenType::value}));
    }

    // The expected pattern is the group's regex with the heading's brackets and everything between
    // them replaced by the escaped heading. For "Offset: 345.79" the first (.+) becomes Offset,
    // and the rest, \s*\:\s+(.+), stays as it was.
    void headingPattern_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("pattern");
        // A later line of the same heading, the value the tile takes from it, and a line the
        // tile must not match because the heading is literal there (empty: none).
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("nextValue");
        QTest::addColumn<QString>("stranger");

        QTest::newRow("colon pair") << "colon-pair"
                                    << "Offset: 345.79"
                                    << "Offset"
                                    << R"(Offset\s*\:\s+(.+))"
                                    << "Offset: 1"
                                    << "1"
                                    << "";
        QTest::newRow("colon pair boolean") << "colon-pair"
                                            << "Enabled: true"
                                            << "Enabled"
                                            << R"(Enabled\s*\:\s+(.+))"
                                            << "Enabled: false"
                                            << "false"
                                            << "";
        // The colon in 11:14 cannot be the separator because \s+ demands a blank after it. The
        // greedy first group therefore backs off to the colon behind "login".
        QTest::newRow("colon pair with blanks and time") << "colon-pair"
                                                         << "Last user login: 2022-01-01 11:14"
                                                         << "Last user login"
                                                         << R"(Last user login\s*\:\s+(.+))"
                                                         << "Last user login: never"
                                                         << "never"
                                                         << "";
        QTest::newRow("blanks") << "colon-pair"
                                << "Opened ranges: 21"
                                << "Opened ranges"
                                << R"(Opened ranges\s*\:\s+(.+))"
                                << "Opened ranges: 22"
                                << "22"
                                << "";
        // The greedy heading takes as many blanks as it can and leaves \s+ the one it needs. Of
        // the three blanks two end up in the heading, so a later line with fewer than three does
        // not match this tile.
        QTest::newRow("quotes keep all but one blank") << "value-in-quotes"
                                                       << "Logged user   'Admin'"
                                                       << "Logged user  "
                                                       << R"(Logged user  \s+'(.+)')"
                                                       << "Logged user   'Guest'"
                                                       << "Guest"
                                                       << "";
        QTest::newRow("equals") << "variable"
                                << "retainCount = 1,304"
                                << "retainCount"
                                << R"(retainCount\s+=\s+(.+))"
                                << "retainCount = 2"
                                << "2"
                                << "";
        // The square brackets lie outside the captures, so they stay in the pattern in their
        // escaped form while only the text between them is replaced.
        QTest::newRow("label") << "labeled"
                               << "[Level] 100,045"
                               << "Level"
                               << R"(\[Level\]\s*(.+))"
                               << "[Level] 3"
                               << "3"
                               << "";
        QTest::newRow("label with a path") << "labeled"
                                           << "[path] /root/.build"
                                           << "path"
                                           << R"(\[path\]\s*(.+))"
                                           << "[path] /tmp"
                                           << "/tmp"
                                           << "";
        // The second capture takes everything after the last usable colon, "begin-700000000.5"
        // here. With only "load" made literal, the begin and the end line of one name reach the
        // same tile.
        QTest::newRow("signpost") << "signpost"
                                  << "signpostEvent:load:begin-700000000.5"
                                  << "load"
                                  << "signpostEvent:load:(.+)"
                                  << "signpostEvent:load:end-700000001.5"
                                  << "end-700000001.5"
                                  << "";
        // A dash and an underscore have no special meaning outside a character class, and the
        // expected pattern has them unescaped. Escaping them would match the same lines but change
        // the text of the pattern.
        QTest::newRow("dash") << "colon-pair"
                              << "net_io-rate: 3"
                              << "net_io-rate"
                              << R"(net_io-rate\s*\:\s+(.+))"
                              << "net_io-rate: 4"
                              << "4"
                              << "";
        // An unescaped $ would assert the end of the line, and the tile could then not match even
        // the line it was made from.
        QTest::newRow("heading with a dollar") << "colon-pair"
                                               << "Total $: 5"
                                               << "Total $"
                                               << R"(Total \$\s*\:\s+(.+))"
                                               << "Total $: 6"
                                               << "6"
                                               << "Total : 6";
        // An unescaped dot would accept any character in its place, so "v1x2: 4" would land in the
        // tile for v1.2.
        QTest::newRow("dot") << "colon-pair"
                             << "v1.2: 3"
                             << "v1.2"
                             << R"(v1\.2\s*\:\s+(.+))"
                             << "v1.2: 4"
                             << "4"
                             << "v1x2: 4";
        // The first colon is followed by a backslash, not a blank, so it stays inside the heading.
        // Left unescaped, \d would stand for a digit and let "C:1: 8" match.
        QTest::newRow("backslash") << "colon-pair"
                                   << R"(C:\d: 7)"
                                   << R"(C:\d)"
                                   << R"(C:\\d\s*\:\s+(.+))"
                                   << R"(C:\d: 8)"
                                   << "8"
                                   << "C:1: 8";
        // Escaping matters twice here. Unescaped, a+ and (x)? would let "aab x: 2" match, and (x)
        // would become a capture in front of the value, so the first capture would no longer be
        // the value.
        QTest::newRow("heading with regex syntax") << "colon-pair"
                                                   << "a+b (x)?: 1"
                                                   << "a+b (x)?"
                                                   << R"(a\+b \(x\)\?\s*\:\s+(.+))"
                                                   << "a+b (x)?: 2"
                                                   << "2"
                                                   << "aab x: 2";
    }

    // Checks the text of the new pattern first and then its behaviour, since a pattern can look
    // right and still fail to match.
    void headingPattern() {
        QFETCH(QString, group);
        QFETCH(QString, text);
        QFETCH(QString, headline);
        QFETCH(QString, pattern);
        QFETCH(QString, next);
        QFETCH(QString, nextValue);
        QFETCH(QString, stranger);

        const auto result = headingFor(groupById(group), text);
        QVERIFY(result);
        QCOMPARE(result->second, headline);
        QCOMPARE(result->first, pattern);

        // The new tile's pattern matches the line it was made from, and the next line of its
        // heading, and takes its value.
        const Regex tile = Regex::compile(result->first);
        QVERIFY2(tile.isValid(), qPrintable(tile.errorString()));
        const QByteArray utf8 = text.toUtf8();
        QVERIFY(tile.firstCapture(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
        const QByteArray later = next.toUtf8();
        // With the heading turned into literal text, the value group is the only capture left and
        // so becomes the first. "Offset: 1" against the Offset tile gives "1".
        QCOMPARE(tile.firstCapture(std::string_view(later.constData(), std::size_t(later.size()))),
                 std::optional<QString>(nextValue));
        if (!stranger.isEmpty()) {
            QVERIFY(!tile.matches(stranger.toStdString()));
        }
    }

    // Each regex here matches its text, so the empty result comes from the search for a heading
    // and not from a failed match.
    void headingPatternNone_data() {
        QTest::addColumn<QString>("regex");
        QTest::addColumn<QList<TokenType>>("tokens");
        QTest::addColumn<QString>("text");

        QTest::newRow("no capture group") << "abc" << QList<TokenType>{TokenType::heading} << "abc";
        QTest::newRow("no heading token")
            << "(.+)" << QList<TokenType>{TokenType::value} << "anything";
        QTest::newRow("no tokens at all") << "(a)(b)" << QList<TokenType>() << "ab";
        // The heading is the second token and would need capture 2, but the regex has only one. A
        // token list longer than the captures has to give an empty result, not an access out of
        // range.
        QTest::newRow("heading beyond the groups")
            << "(a)" << QList<TokenType>{TokenType::value, TokenType::heading} << "a";
        // Capture 1 is optional and stays unset for "12", while capture 2 takes the digits. An
        // unset heading has no text to make literal, even though the match as a whole succeeded.
        QTest::newRow("heading group took no part")
            << "(x)?(\\d+)" << QList<TokenType>{TokenType::heading, TokenType::value} << "12";
    }

    void headingPatternNone() {
        QFETCH(QString, regex);
        QFETCH(QList<TokenType>, tokens);
        QFETCH(QString, text);

        AutoCaptureGroup group;
        group.regex = regex;
        group.tokenTypes = tokens;
        QVERIFY(!headingFor(group, text));
    }

    // These groups have regexes other than the predefined ones, with nested captures or the
    // heading in a later position, where replacing the wrong brackets would go unnoticed in
    // simpler patterns.
    void storedGroupHeading_data() {
        QTest::addColumn<QString>("regex");
        QTest::addColumn<QList<TokenType>>("tokens");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("pattern");

        // Capture 1 spans both brackets of the nest. Replacing it removes the inner (\w+) as well,
        // which leaves the final (.+) as the only capture.
        QTest::newRow("outer group of a nest")
            << R"(((\w+) total): (.+))"
            << QList<TokenType>{TokenType::heading, TokenType::value, TokenType::value}
            << "grand total: 5"
            << "grand total"
            << "grand total: (.+)";
        // Counted by opening bracket, the captures are the digits, the outer group, the inner word
        // and the last value, so the third token means the inner (\w+). Only that pair is
        // replaced, and the outer brackets stay a capture around "grand total".
        QTest::newRow("inner group of a nest")
            << R"((\d+) ((\w+) total): (.+))"
            << QList<TokenType>{TokenType::value, TokenType::value, TokenType::heading,
                                TokenType::value}
            << "7 grand total: 5"
            << "grand"
            << R"((\d+) (grand total): (.+))";
        // Both captures are spelled (.+), so the replacement must go by position. Replacing the
        // first piece of equal text would give "b=(.+)".
        QTest::newRow("heading after an equal group")
            << "(.+)=(.+)" << QList<TokenType>{TokenType::value, TokenType::heading} << "a=b"
            << "b"
            << "(.+)=b";
    }

    void storedGroupHeading() {
        QFETCH(QString, regex);
        QFETCH(QList<TokenType>, tokens);
        QFETCH(QString, text);
        QFETCH(QString, headline);
        QFETCH(QString, pattern);

        AutoCaptureGroup group;
        group.regex = regex;
        group.tokenTypes = tokens;
        const auto result = headingFor(group, text);
        QVERIFY(result);
        QCOMPARE(result->second, headline);
        QCOMPARE(result->first, pattern);
        // The new tile's pattern must match the very line that made it.
        const QByteArray utf8 = text.toUtf8();
        QVERIFY(Regex::compile(result->first)
                    .matches(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
    }

    // The position of the heading token selects the capture: index 1 means capture 2, which holds
    // "12". The value in front of it stays a capture.
    void headingInTheSecondGroup() {
        AutoCaptureGroup group;
        group.regex = QStringLiteral(R"((.+)=(\d+))");
        group.tokenTypes = {TokenType::value, TokenType::heading};
        const auto result = headingFor(group, QStringLiteral("level=12"));
        QVERIFY(result);
        QCOMPARE(result->second, QStringLiteral("12"));
        QCOMPARE(result->first, QStringLiteral("(.+)=12"));
    }

    // The activity regex matches this line, so the empty result is due to the missing heading
    // token.
    void activityGroupCreatesNothing() {
        QVERIFY(!headingFor(CaptureGroups::activity(), QStringLiteral("Offset: 1")));
    }

    // Keeps the examples in step with their regexes. An edit to either that breaks the match fails
    // here, with the group id and the example in the message.
    void examplesMatchTheirGroup() {
        for (const auto &group : CaptureGroups::builtIn()) {
            for (const auto &example : group.examples) {
                const auto result = headingFor(group, example);
                QVERIFY2(result, qPrintable(group.id + u' ' + example));
                QVERIFY(!result->second.isEmpty());
            }
        }
    }

    // A range is the start and the length of a capturing group, brackets included. In the first
    // row the second (.+) opens at index 12 and is four characters long.
    void parser_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Ranges>("ranges");

        QTest::newRow("colon pair") << R"((.+)\s*\:\s+(.+))" << Ranges{{0, 4}, {12, 4}};
        QTest::newRow("non-capturing group") << "(?:a)(b)" << Ranges{{5, 3}};
        QTest::newRow("escaped brackets") << R"(\((.+)\))" << Ranges{{2, 4}};
        // Ranges are ordered by opening bracket although the inner group closes first. A heading
        // token is matched to a range by index, so order by closing bracket would replace the
        // wrong group.
        QTest::newRow("nested, outer first as PCRE2 numbers them")
            << "((a)b)" << Ranges{{0, 6}, {1, 3}};
        QTest::newRow("nested after a group") << "(x)((a)b)" << Ranges{{0, 3}, {3, 6}, {4, 3}};
        QTest::newRow("non-capturing group inside a group") << "((?:a)b)" << Ranges{{0, 8}};
        // The closing brackets must be paired with the right opening ones: the first closes (a),
        // the second the non-capturing group, which yields no range itself.
        QTest::newRow("group inside a non-capturing group") << "(?:(a))" << Ranges{{3, 3}};
        QTest::newRow("double backslash counts as escape") << R"(\\(a))" << Ranges{};
        // A bracket without a partner gives an empty list, not a partial range.
        QTest::newRow("unbalanced close") << "a)b" << Ranges{};
        QTest::newRow("unclosed open") << "(a" << Ranges{};
        // Offsets count QString's UTF-16 units. The emoji takes two of them, so the bracket behind
        // it is at 2, where code points would give 1 and UTF-8 bytes 4.
        QTest::newRow("empty") << "" << Ranges{};
        QTest::newRow("astral character before")
            << QString::fromUtf8("\U0001F600(a)") << Ranges{{2, 3}};
    }

    void parser() {
        QFETCH(QString, pattern);
        QFETCH(Ranges, ranges);
        QCOMPARE(RegexParser(pattern).ranges(), ranges);
    }

    void jsonRoundTrip() {
        // This is a copy, so appending the two single groups does not change the predefined list.
        QList<AutoCaptureGroup> all = CaptureGroups::builtIn();
        all << CaptureGroups::activity() << CaptureGroups::signpost();
        for (const auto &group : all) {
            const QJsonObject json = group.encode();
            // The eight keys are those that decodeFailures_data() removes one at a time. A new
            // field needs a change in both places.
            QCOMPARE(json.keys().size(), 8);
            const auto decoded = AutoCaptureGroup::decode(json);
            QVERIFY(decoded.ok());
            QCOMPARE(decoded.value(), group);
        }
        const QJsonObject signpost = CaptureGroups::signpost().encode();
        QCOMPARE(signpost.value(QStringLiteral("displayText")).toString(),
                 QStringLiteral(" (.heading) [Intervals]"));
        // Token types are stored by name and in capture order, so both the spelling and the
        // sequence are part of the stored format.
        QCOMPARE(signpost.value(QStringLiteral("tokenTypes")).toArray(),
                 QJsonArray({"heading", "value"}));
        QCOMPARE(signpost.value(QStringLiteral("isEnabled")), QJsonValue(true));
    }

    void decodeFailures_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("replacement"); // undefined: the key is removed

        for (const char *key : {"id", "regex", "name", "description", "examples", "displayText",
                                "isEnabled", "tokenTypes"}) {
            // A default QJsonValue is of type Null, and decodeFailures() takes that as the order
            // to remove the key. A row for an explicitly stored null would therefore need another
            // marker.
            QTest::addRow("%s missing", key) << QString::fromUtf8(key) << QJsonValue();
        }
        QTest::newRow("id a number") << "id" << QJsonValue(1);
        QTest::newRow("isEnabled a string") << "isEnabled" << QJsonValue("true");
        // The type of each list element is checked too, and the error path still begins with the
        // key of the list.
        QTest::newRow("examples holding a number") << "examples" << QJsonValue(QJsonArray({1}));
        // Token names are compared with case, so "Heading" is not taken for "heading".
        QTest::newRow("tokenTypes upper case")
            << "tokenTypes" << QJsonValue(QJsonArray({"Heading"}));
        QTest::newRow("tokenTypes a string") << "tokenTypes" << QJsonValue("value");
    }

    void decodeFailures() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, replacement);

        // Starts from a valid encoding and changes a single key, so a failure can only stem from
        // that key.
        QJsonObject json = CaptureGroups::builtIn().at(0).encode();
        if (replacement.isNull()) {
            json.remove(key);
        } else {
            json.insert(key, replacement);
        }
        const auto decoded = AutoCaptureGroup::decode(json);
        QVERIFY(!decoded.ok());
        // The path must start with the offending key. value(0) gives an empty string for an empty
        // path, which fails the comparison instead of reading out of range.
        QCOMPARE(decoded.error().codingPath.value(0), key);
    }
};

// Runs without a GUI application, so no display is needed. The test class is declared in this
// source file, hence the moc output is included after it.
QTEST_GUILESS_MAIN(AutoCaptureGroupTest)
#include "autocapturegroup_test.moc"
