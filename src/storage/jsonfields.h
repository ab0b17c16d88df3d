#pragma once

#include "storage/decodingerror.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

/// Reading single fields of a stored JSON object, the same way for every record: a required
/// field must be present, non-null and of its type; an optional one may be absent or null.
/// Every failure names the key in its coding path.
namespace JsonFields {

/// The object `json` is; anything else is a type mismatch at the top level.
DecodeResult<QJsonObject> object(const QJsonValue &json);

DecodeResult<QString> requiredString(const QJsonObject &object, const QString &key);
DecodeResult<bool> requiredBool(const QJsonObject &object, const QString &key);
/// A whole number within the signed 64-bit range.
DecodeResult<qint64> requiredInteger(const QJsonObject &object, const QString &key);
DecodeResult<QJsonArray> requiredArray(const QJsonObject &object, const QString &key);
/// Seconds since 2001-01-01 00:00:00 UTC.
DecodeResult<QDateTime> requiredDate(const QJsonObject &object, const QString &key);
DecodeResult<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key);
DecodeResult<std::optional<qint64>> optionalInteger(const QJsonObject &object, const QString &key);
DecodeResult<std::optional<QDateTime>> optionalDate(const QJsonObject &object, const QString &key);
/// Missing or null gives `fallback`.
DecodeResult<bool> optionalBool(const QJsonObject &object, const QString &key, bool fallback);

/// A JSON number that is a whole number within the signed 64-bit range, or nullopt.
std::optional<qint64> integerValue(const QJsonValue &value);

/// The error for a text under `key` that names no value of the enumeration `typeName`.
DecodingError invalidRawValue(const QString &key, const char *typeName, const QString &raw);

/// An enumeration stored as its raw text; `fromRawValue` maps the text to a value or nullopt.
template <typename Enum, typename FromRaw>
DecodeResult<Enum> requiredEnum(const QJsonObject &object, const QString &key, const char *typeName,
                                FromRaw fromRawValue) {
    auto text = requiredString(object, key);
    if (!text) {
        return text.error();
    }
    const std::optional<Enum> value = fromRawValue(*text);
    if (!value) {
        return invalidRawValue(key, typeName, *text);
    }
    return *value;
}

/// The optional form of `requiredEnum`: missing or null gives nullopt.
template <typename Enum, typename FromRaw>
DecodeResult<std::optional<Enum>> optionalEnum(const QJsonObject &object, const QString &key,
                                               const char *typeName, FromRaw fromRawValue) {
    auto text = optionalString(object, key);
    if (!text) {
        return text.error();
    }
    if (!*text) {
        return std::optional<Enum>();
    }
    const std::optional<Enum> value = fromRawValue(**text);
    if (!value) {
        return invalidRawValue(key, typeName, **text);
    }
    return value;
}

} // namespace JsonFields
