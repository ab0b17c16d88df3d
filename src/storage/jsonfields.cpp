/*
 * Reads single fields from a JSON object and reports a bad one as an error value instead of
 * converting it. Required readers run a shared presence check before testing the type; optional
 * readers treat a missing key and null alike but still refuse a wrong type. Integers go through
 * one exactness check and dates through the JSON decoder. The object is never changed, so a record
 * may read its fields in whatever order it likes.
 */
#include "storage/jsonfields.h"

#include "storage/jsondecoder.h"

#include <cmath>

namespace {

// Shared by the required readers: the key must be there and not null.
std::optional<DecodingError> presence(const QJsonObject &object, const QString &key) {
    // Looking up by iterator keeps an absent key apart from one stored as null, so each gets its
    // own error.
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        return DecodingError::keyNotFound(key);
    }
    if (it->isNull()) {
        return DecodingError::valueNotFound(key);
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> JsonFields::integerValue(const QJsonValue &value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // Qt keeps integers exactly; toDouble would round the large ones.
    const qint64 asInteger = value.toInteger();
    const double asDouble = value.toDouble();
    // Both sides round alike, so 9007199254740993 matches although its double ends in 992, and the
    // exact integer is returned. For 2.5, toInteger gives its default 0, which differs, and the
    // checks below refuse the number.
    if (double(asInteger) == asDouble) {
        return asInteger;
    }
    // The range is half open because -2^63 fits a qint64 and 2^63 does not. The test must precede
    // the cast, since converting an out-of-range double to an integer is undefined behaviour.
    if (!std::isfinite(asDouble) || asDouble != std::trunc(asDouble) || asDouble < -0x1p63 ||
        asDouble >= 0x1p63) {
        return std::nullopt;
    }
    return qint64(asDouble);
}

DecodeResult<QString> JsonFields::requiredString(const QJsonObject &object, const QString &key) {
    // A set optional means failure here, the opposite of testing a DecodeResult.
    if (auto error = presence(object, key)) {
        return *error;
    }
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        return DecodingError::typeMismatch(key, QStringLiteral("a string"));
    }
    return value.toString();
}

DecodeResult<bool> JsonFields::requiredBool(const QJsonObject &object, const QString &key) {
    if (auto error = presence(object, key)) {
        return *error;
    }
    const QJsonValue value = object.value(key);
    if (!value.isBool()) {
        return DecodingError::typeMismatch(key, QStringLiteral("a Boolean"));
    }
    return value.toBool();
}

DecodeResult<qint64> JsonFields::requiredInteger(const QJsonObject &object, const QString &key) {
    if (auto error = presence(object, key)) {
        return *error;
    }
    const auto integer = integerValue(object.value(key));
    if (!integer) {
        return DecodingError::typeMismatch(key, QStringLiteral("an integer"));
    }
    return *integer;
}

DecodeResult<QJsonArray> JsonFields::requiredArray(const QJsonObject &object, const QString &key) {
    if (auto error = presence(object, key)) {
        return *error;
    }
    const QJsonValue value = object.value(key);
    if (!value.isArray()) {
        return DecodingError::typeMismatch(key, QStringLiteral("an array"));
    }
    return value.toArray();
}

DecodeResult<std::optional<QString>> JsonFields::optionalString(const QJsonObject &object,
                                                                const QString &key) {
    // A missing key gives an undefined value, so a single lookup covers both absent and null.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        // Success holding an empty optional: callers test the result for an error first, then the
        // optional for a value.
        return std::optional<QString>();
    }
    if (!value.isString()) {
        return DecodingError::typeMismatch(key, QStringLiteral("a string"));
    }
    return std::optional<QString>(value.toString());
}

DecodeResult<std::optional<qint64>> JsonFields::optionalInteger(const QJsonObject &object,
                                                                const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::optional<qint64>();
    }
    const auto integer = integerValue(value);
    if (!integer) {
        return DecodingError::typeMismatch(key, QStringLiteral("an integer"));
    }
    return std::optional<qint64>(*integer);
}

// The error has an empty path because the value's own key is not known here; a caller that has one
// can add it by nesting.
DecodeResult<QJsonObject> JsonFields::object(const QJsonValue &json) {
    if (!json.isObject()) {
        return DecodingError::typeMismatch(QString(), QStringLiteral("an object"));
    }
    return json.toObject();
}

DecodeResult<QDateTime> JsonFields::requiredDate(const QJsonObject &object, const QString &key) {
    if (auto error = presence(object, key)) {
        return *error;
    }
    auto date = JsonDecoder::date(object.value(key));
    // Also reached for a number beyond the decoder's date limit, which is therefore reported as a
    // type mismatch too.
    if (!date) {
        return DecodingError::typeMismatch(key, QStringLiteral("a date as a number"));
    }
    return *date;
}

DecodeResult<std::optional<QDateTime>> JsonFields::optionalDate(const QJsonObject &object,
                                                                const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::optional<QDateTime>();
    }
    auto date = JsonDecoder::date(value);
    if (!date) {
        return DecodingError::typeMismatch(key, QStringLiteral("a date as a number"));
    }
    return date;
}

// The fallback never hides a bad value: with fallback true, a stored false stays false and a
// stored 0 is an error.
DecodeResult<bool> JsonFields::optionalBool(const QJsonObject &object, const QString &key,
                                            bool fallback) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    if (!value.isBool()) {
        return DecodingError::typeMismatch(key, QStringLiteral("a Boolean"));
    }
    return value.toBool();
}

DecodingError JsonFields::invalidRawValue(const QString &key, const char *typeName,
                                          const QString &raw) {
    // Both texts go into one arg call, so a %1 inside the raw text is kept as it is and not
    // replaced by a second pass.
    return DecodingError::dataCorrupted(
        key, QStringLiteral("Cannot initialize %1 from invalid String value %2")
                 .arg(QLatin1String(typeName), raw));
}
