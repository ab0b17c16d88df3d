/*
 * Holds the fixed capture groups and turns a match of one into the pattern of a narrower tile. The
 * groups are function-local statics handed out by reference, so callers share one copy.
 * headingPattern() takes a match made with the same group's pattern and relates capture group k to
 * tokenTypes[k] and to the parser's range k; these numberings have to agree, or the wrong part of
 * the pattern is replaced.
 */
#include "engine/capturegroups.h"

#include "engine/regexparser.h"
#include "storage/localizable.h"

namespace {

using TokenType = AutoCaptureGroup::TokenType;

// The name and description arguments are keys looked up through Localizable; the other texts are
// used as given. The roles are fixed as heading, then value, so a pattern passed here needs its
// heading as the first capture group.
AutoCaptureGroup textGroup(const char *id, const char *regex, const char *nameKey,
                           const char *descriptionKey, std::initializer_list<const char *> examples,
                           const char *displayText) {
    AutoCaptureGroup group;
    group.id = QString::fromUtf8(id);
    group.regex = QString::fromUtf8(regex);
    group.name = Localizable::string(QString::fromUtf8(nameKey));
    group.description = Localizable::string(QString::fromUtf8(descriptionKey));
    for (const char *example : examples) {
        group.examples.append(QString::fromUtf8(example));
    }
    group.displayText = QString::fromUtf8(displayText);
    group.isEnabled = false;
    group.tokenTypes = {TokenType::heading, TokenType::value};
    return group;
}

} // namespace

const QList<AutoCaptureGroup> &CaptureGroups::builtIn() {
    // The looked-up texts stay as they were on the first call. In colon-pair the blank required
    // after the colon decides the split: "Last user login: 2022-01-01 11:14" gives "Last user
    // login" and "2022-01-01 11:14", as the colon in 11:14 has no blank after it.
    static const QList<AutoCaptureGroup> groups = {
        textGroup("colon-pair", R"((.+)\s*\:\s+(.+))", "ColonSeparateValues",
                  "ColonSeparatedValuesDescription",
                  {"Offset: 345.79", "Enabled: true", "Opened ranges: 21",
                   "Last user login: 2022-01-01 11:14"},
                  "(.heading): [Text or number]"),
        textGroup("value-in-quotes", R"((.+)\s+'(.+)')", "ValuesInQuotes",
                  "ValuesInQuotesDescription",
                  {"Variant 'This is the value'", "Current value is '3045'",
                   "Logged user   'Admin'", "Active 'YES'"},
                  "(.heading) '[Text]'"),
        textGroup("variable", R"((.+)\s+=\s+(.+))", "ValuesWithEquals",
                  "ValuesWithEqualsDescription",
                  {"name = Olvek", "retainCount = 1,304", "isEnabled = true", "isActive = NO"},
                  "(.heading) = [Text or number]"),
        textGroup("labeled", R"(\[(.+)\]\s*(.+))", "SquareBracketsLabel",
                  "SquareBracketsLabelDescription",
                  {"[System] Active", "[Level] 100,045", "[path] /root/.build", "[Testing] YES"},
                  "[(.heading)] [Text]"),
    };
    return groups;
}

const AutoCaptureGroup &CaptureGroups::activity() {
    // Filled by position, so the values must follow the field order of AutoCaptureGroup.
    static const AutoCaptureGroup group = {
        QStringLiteral("activity"),
        QStringLiteral("(.+)"),
        QStringLiteral("Input Activity"),
        QStringLiteral("Matches any input"),
        {QStringLiteral("Text")},
        QStringLiteral("[Any Input Text]"),
        false,
        {TokenType::value},
    };
    return group;
}

const AutoCaptureGroup &CaptureGroups::signpost() {
    // The first group is greedy, so the last colon with text after it splits:
    // "signpostEvent:a:b:c" gives "a:b" and "c".
    static const AutoCaptureGroup group = {
        QStringLiteral("signpost"),
        QStringLiteral("signpostEvent:(.+):(.+)"),
        QStringLiteral("Signpost Intervals"),
        QStringLiteral("Matches signpost intervals"),
        {QStringLiteral("Text")},
        QStringLiteral(" (.heading) [Intervals]"),
        true,
        {TokenType::heading, TokenType::value},
    };
    return group;
}

Regex CaptureGroups::compile(const AutoCaptureGroup &group) {
    return Regex::compile(group.regex, Regex::CaseSensitivity::Sensitive);
}

std::optional<std::pair<QString, QString>>
CaptureGroups::headingPattern(const AutoCaptureGroup &group, const Regex::Match &match) {
    const QString &regex = group.regex;
    const QList<TokenType> &tokenTypes = group.tokenTypes;
    const RegexParser parser(regex);
    // Entry 0 is the whole match, so a size of 1 means the pattern has no capture groups.
    const int ranges = int(match.groups.size());
    if (ranges <= 1) {
        return std::nullopt;
    }
    int heading = -1;
    // The first heading wins; the two size checks keep k inside lists that may be shorter than the
    // match.
    for (int k = 0; k < ranges - 1; ++k) {
        if (k < tokenTypes.size() && tokenTypes[k] == TokenType::heading &&
            k < parser.ranges().size()) {
            heading = k;
            break;
        }
    }
    if (heading < 0) {
        return std::nullopt;
    }
    // A heading group that took no part in the match has no text to make a tile of.
    const std::optional<QString> headline = match.text(heading + 1);
    if (!headline) {
        return std::nullopt;
    }
    const RegexParser::Range range = parser.ranges().at(heading);
    // Replaced where the group stands, not at the first equal text: "(a)(a)" with the second
    // group as heading must keep the first.
    QString pattern = regex;
    // Escaped: a heading such as "Total $" must match itself, not act as an anchor.
    pattern.replace(range.position, range.length, Regex::escape(*headline));
    // With colon-pair, "Offset: 345.79" gives the pattern Offset\s*\:\s+(.+) and the heading
    // "Offset"; the value is then capture group 1 instead of 2.
    return std::make_pair(pattern, *headline);
}
