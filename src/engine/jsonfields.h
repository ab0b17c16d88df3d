#pragma once

#include "engine/decodingerror.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

/// Reading single fields of a stored JSON object with the engine's decoding rules: a required
/// field must be present, non-null and of its type; an optional one may be absent or null.
namespace JsonFields {

DecodeResult<QString> requiredString(const QJsonObject &object, const QString &key);
DecodeResult<bool> requiredBool(const QJsonObject &object, const QString &key);
DecodeResult<qint64> requiredInteger(const QJsonObject &object, const QString &key);
DecodeResult<QJsonArray> requiredArray(const QJsonObject &object, const QString &key);
DecodeResult<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key);
DecodeResult<std::optional<qint64>> optionalInteger(const QJsonObject &object, const QString &key);

/// A JSON number that is a whole number within the signed 64-bit range, or nullopt.
std::optional<qint64> integerValue(const QJsonValue &value);

} // namespace JsonFields
