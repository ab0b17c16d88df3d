#include "engine/autocapturegroup.h"

#include "engine/jsonfields.h"
#include "engine/regexparser.h"
#include "storage/localizable.h"

#include <QJsonArray>

namespace {

using TokenType = AutoCaptureGroup::TokenType;

AutoCaptureGroup textGroup(const char *id, const char *regex, const char *nameKey,
                           const char *descriptionKey, QStringList examples,
                           const char *displayText) {
    AutoCaptureGroup group;
    group.id = QString::fromUtf8(id);
    group.regex = QString::fromUtf8(regex);
    group.name = Localizable::string(QString::fromUtf8(nameKey));
    group.description = Localizable::string(QString::fromUtf8(descriptionKey));
    group.examples = std::move(examples);
    group.displayText = QString::fromUtf8(displayText);
    group.isEnabled = false;
    group.tokenTypes = {TokenType::heading, TokenType::value};
    return group;
}

} // namespace

CaptureMatch CaptureMatch::from(const Regex::Match &match) {
    CaptureMatch owned;
    owned.subject = QByteArray(match.subject.data(), qsizetype(match.subject.size()));
    owned.groups = match.groups;
    return owned;
}

Regex::Match CaptureMatch::view() const {
    Regex::Match match;
    match.groups = groups;
    match.subject = std::string_view(subject.constData(), std::size_t(subject.size()));
    return match;
}

const QList<AutoCaptureGroup> &AutoCaptureGroup::builtIn() {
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

const AutoCaptureGroup &AutoCaptureGroup::activity() {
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

const AutoCaptureGroup &AutoCaptureGroup::signpost() {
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

Regex AutoCaptureGroup::compile() const {
    return Regex::compile(regex, Regex::CaseSensitivity::Sensitive);
}

std::optional<std::pair<QString, QString>>
AutoCaptureGroup::headingPattern(const Regex::Match &match) const {
    const RegexParser parser(regex);
    const int ranges = int(match.groups.size());
    if (ranges <= 1) {
        return std::nullopt;
    }
    int heading = -1;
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
    return std::make_pair(pattern, *headline);
}

QString AutoCaptureGroup::tokenTypeRawValue(TokenType type) {
    return type == TokenType::heading ? QStringLiteral("heading") : QStringLiteral("value");
}

std::optional<AutoCaptureGroup::TokenType>
AutoCaptureGroup::tokenTypeFromRawValue(QStringView text) {
    if (text == u"value") {
        return TokenType::value;
    }
    if (text == u"heading") {
        return TokenType::heading;
    }
    return std::nullopt;
}

QJsonObject AutoCaptureGroup::encode() const {
    QJsonArray tokens;
    for (TokenType type : tokenTypes) {
        tokens.append(tokenTypeRawValue(type));
    }
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("regex"), regex},
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), description},
        {QStringLiteral("examples"), QJsonArray::fromStringList(examples)},
        {QStringLiteral("displayText"), displayText},
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("tokenTypes"), tokens},
    };
}

DecodeResult<AutoCaptureGroup> AutoCaptureGroup::decode(const QJsonValue &json) {
    if (!json.isObject()) {
        return DecodingError::typeMismatch(QString(), QStringLiteral("an object"));
    }
    const QJsonObject object = json.toObject();
    AutoCaptureGroup group;
    const std::pair<const char16_t *, QString *> texts[] = {
        {u"id", &group.id},
        {u"regex", &group.regex},
        {u"name", &group.name},
        {u"description", &group.description},
        {u"displayText", &group.displayText},
    };
    for (const auto &[key, field] : texts) {
        auto text = JsonFields::requiredString(object, QString::fromUtf16(key));
        if (!text) {
            return text.error();
        }
        *field = std::move(text).value();
    }

    const QString examplesKey = QStringLiteral("examples");
    auto examples = JsonFields::requiredArray(object, examplesKey);
    if (!examples) {
        return examples.error();
    }
    for (qsizetype i = 0; i < examples.value().size(); ++i) {
        const QJsonValue example = examples.value().at(i);
        if (!example.isString()) {
            return DecodingError::typeMismatch(QString::number(i), QStringLiteral("a string"))
                .nestedIn(examplesKey);
        }
        group.examples.append(example.toString());
    }

    auto enabled = JsonFields::requiredBool(object, QStringLiteral("isEnabled"));
    if (!enabled) {
        return enabled.error();
    }
    group.isEnabled = enabled.value();

    const QString tokensKey = QStringLiteral("tokenTypes");
    auto tokens = JsonFields::requiredArray(object, tokensKey);
    if (!tokens) {
        return tokens.error();
    }
    for (qsizetype i = 0; i < tokens.value().size(); ++i) {
        const QJsonValue token = tokens.value().at(i);
        if (!token.isString()) {
            return DecodingError::typeMismatch(QString::number(i), QStringLiteral("a string"))
                .nestedIn(tokensKey);
        }
        const auto type = tokenTypeFromRawValue(token.toString());
        if (!type) {
            return DecodingError::dataCorrupted(
                       QString::number(i),
                       QStringLiteral("Cannot initialize TokenType from invalid String value %1")
                           .arg(token.toString()))
                .nestedIn(tokensKey);
        }
        group.tokenTypes.append(*type);
    }
    return group;
}
