/*
 * Turns an automatic capture group into a JSON object and back, with token types stored as words.
 * Both directions share one word table and the same eight keys, so a key or word changed on one
 * side has to change on the other. Decoding is all or nothing: it fills a local group field by
 * field and returns the first error it meets, so a caller gets a complete group or none. The
 * pattern passes through as plain text and is not compiled here.
 */
#include "engine/autocapturegroup.h"

#include "storage/jsoncoding.h"
#include "storage/jsonfields.h"
#include "storage/rawvaluetable.h"

#include <QJsonArray>

namespace {

// These words are the stored form. Renaming one makes decode() reject groups saved with the old
// word.
constexpr RawValue<AutoCaptureGroup::TokenType> tokenTypeRawValues[] = {
    {AutoCaptureGroup::TokenType::value, u"value"},
    {AutoCaptureGroup::TokenType::heading, u"heading"},
};

} // namespace

QString AutoCaptureGroup::tokenTypeRawValue(TokenType type) {
    return RawValues::text(tokenTypeRawValues, type);
}

std::optional<AutoCaptureGroup::TokenType>
AutoCaptureGroup::tokenTypeFromRawValue(QStringView text) {
    return RawValues::value(tokenTypeRawValues, text);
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
    const auto decodedObject = JsonFields::object(json);
    if (!decodedObject) {
        return decodedObject.error();
    }
    const QJsonObject &object = *decodedObject;
    AutoCaptureGroup group;
    // Pairs each key with the address of its field in the local group, so one loop can check and
    // fill all five. Table order decides which error is reported when several texts are bad.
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
    auto examplesArray = JsonFields::requiredArray(object, examplesKey);
    if (!examplesArray) {
        return examplesArray.error();
    }
    auto examples = JsonCoding<QStringList>::decode(*examplesArray);
    if (!examples) {
        // The element error knows only its place within the array, so the key is added around it
        // here.
        return examples.error().nestedIn(examplesKey);
    }
    group.examples = std::move(examples).value();

    auto enabled = JsonFields::requiredBool(object, QStringLiteral("isEnabled"));
    if (!enabled) {
        return enabled.error();
    }
    group.isEnabled = enabled.value();

    const QString tokensKey = QStringLiteral("tokenTypes");
    auto tokensArray = JsonFields::requiredArray(object, tokensKey);
    if (!tokensArray) {
        return tokensArray.error();
    }
    auto tokens = JsonCoding<QStringList>::decode(*tokensArray);
    if (!tokens) {
        return tokens.error().nestedIn(tokensKey);
    }
    // Order and duplicates are kept, and an empty array gives no token types. One unknown word
    // fails the whole group: for ["value", "other"], index 0 is appended, then index 1 returns an
    // error that carries index 1 inside "tokenTypes".
    for (qsizetype i = 0; i < tokens->size(); ++i) {
        const auto type = tokenTypeFromRawValue(tokens->at(i));
        if (!type) {
            return JsonFields::invalidRawValue(DecodingError::indexKey(i), "TokenType",
                                               tokens->at(i))
                .nestedIn(tokensKey);
        }
        group.tokenTypes.append(*type);
    }
    return group;
}
