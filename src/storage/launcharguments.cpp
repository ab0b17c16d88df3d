/*
 * Converts a process name and its options to a JSON object and back. One table pairs each option
 * with its stored text and serves both directions, so encoding and decoding agree on the spelling.
 * Decoding is strict: a single unknown option or non-text value fails the whole record.
 */
#include "storage/launcharguments.h"

#include "storage/jsonfields.h"

#include <QJsonValue>

#include <array>
#include <utility>

namespace {

using Option = LaunchArguments::Option;

const QString keyProcessName = QStringLiteral("processName");
const QString keyOptions = QStringLiteral("options");

// A new option needs an entry here and a larger array size; without one it would encode under an
// empty key.
constexpr std::array<std::pair<Option, const char *>, 2> optionTexts{{
    {Option::buildDirectory, "buildDirectory"},
    {Option::subsystem, "subsystem"},
}};

} // namespace

QString LaunchArguments::optionText(Option option) {
    for (const auto &[value, text] : optionTexts) {
        if (value == option) {
            return QString::fromLatin1(text);
        }
    }
    return {};
}

std::optional<LaunchArguments::Option> LaunchArguments::optionFromText(const QString &text) {
    for (const auto &[value, name] : optionTexts) {
        // The comparison is exact, including case: Subsystem does not match subsystem.
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

QJsonValue LaunchArguments::encode() const {
    QJsonObject optionObject;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        optionObject.insert(optionText(it.key()), it.value());
    }
    return QJsonObject{{keyProcessName, processName}, {keyOptions, optionObject}};
}

DecodeResult<LaunchArguments> LaunchArguments::decode(const QJsonValue &json) {
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    const auto name = JsonFields::requiredString(*object, keyProcessName);
    if (!name) {
        return name.error();
    }
    const QJsonValue optionValue = object->value(keyOptions);
    // Absent, null and wrongly typed options all end in this mismatch, so a record without options
    // must still hold an empty object.
    if (!optionValue.isObject()) {
        return DecodingError::typeMismatch(keyOptions, QStringLiteral("an object"));
    }
    LaunchArguments result;
    result.processName = *name;
    const QJsonObject optionObject = optionValue.toObject();
    for (auto it = optionObject.constBegin(); it != optionObject.constEnd(); ++it) {
        const auto option = optionFromText(it.key());
        if (!option) {
            // The path is built from the inside out: the option's key first, then the key of the
            // object around it.
            return DecodingError::dataCorrupted(it.key(), QStringLiteral("Unknown option"))
                .nestedIn(keyOptions);
        }
        if (!it.value().isString()) {
            return DecodingError::typeMismatch(it.key(), QStringLiteral("a string"))
                .nestedIn(keyOptions);
        }
        result.options.insert(*option, it.value().toString());
    }
    return result;
}
