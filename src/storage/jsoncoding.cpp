#include "storage/jsoncoding.h"

#include "storage/jsondecoder.h"

std::optional<bool> JsonCoding<bool>::decode(const QJsonValue &json, QString *error) {
    if (!json.isBool()) {
        if (error) {
            *error = QStringLiteral("Expected a Bool.");
        }
        return std::nullopt;
    }
    return json.toBool();
}

std::optional<QString> JsonCoding<QString>::decode(const QJsonValue &json, QString *error) {
    if (!json.isString()) {
        if (error) {
            *error = QStringLiteral("Expected a text.");
        }
        return std::nullopt;
    }
    return json.toString();
}

bool JsonFields::fail(QString *error, const QString &key, const char *message) {
    if (error) {
        *error = QStringLiteral("%1 for key '%2'.").arg(QLatin1String(message), key);
    }
    return false;
}

std::optional<QJsonObject> JsonFields::object(const QJsonValue &json, const char *type,
                                              QString *error) {
    if (!json.isObject()) {
        if (error) {
            *error = QStringLiteral("Expected an object for %1.").arg(QLatin1String(type));
        }
        return std::nullopt;
    }
    return json.toObject();
}

namespace {

// Returns the value under `key`, or nullopt after reporting the missing or null key.
std::optional<QJsonValue> present(const QJsonObject &object, const QString &key, QString *error) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        JsonFields::fail(error, key, "Missing value");
        return std::nullopt;
    }
    if (value.isNull()) {
        JsonFields::fail(error, key, "Null value");
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<bool> JsonFields::requiredBool(const QJsonObject &object, const QString &key,
                                             QString *error) {
    const auto value = present(object, key, error);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isBool()) {
        fail(error, key, "Expected a Bool");
        return std::nullopt;
    }
    return value->toBool();
}

std::optional<bool> JsonFields::optionalBool(const QJsonObject &object, const QString &key,
                                             bool fallback, QString *error) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    if (!value.isBool()) {
        fail(error, key, "Expected a Bool");
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<qint64> JsonFields::requiredInteger(const QJsonObject &object, const QString &key,
                                                  QString *error) {
    const auto value = present(object, key, error);
    if (!value) {
        return std::nullopt;
    }
    // toInteger answers its default for anything that is not a whole qint64, so two different
    // defaults tell a real value from a refusal.
    const qint64 a = value->toInteger(0);
    const qint64 b = value->toInteger(1);
    if (!value->isDouble() || a != b) {
        fail(error, key, "Expected a whole number");
        return std::nullopt;
    }
    return a;
}

std::optional<QString> JsonFields::requiredString(const QJsonObject &object, const QString &key,
                                                  QString *error) {
    const auto value = present(object, key, error);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isString()) {
        fail(error, key, "Expected a text");
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QDateTime> JsonFields::requiredDate(const QJsonObject &object, const QString &key,
                                                  QString *error) {
    const auto value = present(object, key, error);
    if (!value) {
        return std::nullopt;
    }
    auto date = JsonDecoder::date(*value);
    if (!date) {
        fail(error, key, "Expected a date as a number");
    }
    return date;
}
