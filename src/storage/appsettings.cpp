#include "storage/appsettings.h"

#include "storage/jsoncoding.h"
#include "storage/jsondecoder.h"
#include "storage/jsonencoder.h"

#include <QJsonObject>

namespace {

const QString kProcessName = QStringLiteral("processName");
const QString kUseAutoCaptureGroups = QStringLiteral("useAutoCaptureGroups");
const QString kDefaultTileColor = QStringLiteral("defaultTileColor");
const QString kLastUsed = QStringLiteral("lastUsed");

} // namespace

AppSettings::AppSettings(const QString &name)
    : processName(name)
    , lastUsed(QDateTime::currentDateTimeUtc()) {}

QJsonValue AppSettings::toJson() const {
    QJsonObject object;
    object.insert(kProcessName, processName);
    object.insert(kUseAutoCaptureGroups, useAutoCaptureGroups);
    if (defaultTileColor) {
        object.insert(kDefaultTileColor, TileColors::rawValue(*defaultTileColor));
    }
    if (lastUsed) {
        object.insert(kLastUsed, JsonEncoder::date(*lastUsed));
    }
    return object;
}

std::optional<AppSettings> AppSettings::fromJson(const QJsonValue &json, QString *error) {
    const auto object = JsonFields::object(json, "AppSettings", error);
    if (!object) {
        return std::nullopt;
    }
    const auto name = JsonFields::requiredString(*object, kProcessName, error);
    if (!name) {
        return std::nullopt;
    }
    const auto useGroups = JsonFields::requiredBool(*object, kUseAutoCaptureGroups, error);
    if (!useGroups) {
        return std::nullopt;
    }
    AppSettings settings;
    settings.processName = *name;
    settings.useAutoCaptureGroups = *useGroups;
    const QJsonValue color = object->value(kDefaultTileColor);
    if (!color.isUndefined() && !color.isNull()) {
        const auto parsed = color.isString() ? TileColors::fromRawValue(color.toString())
                                             : std::optional<TileColor>();
        if (!parsed) {
            JsonFields::fail(error, kDefaultTileColor, "Expected a tile colour");
            return std::nullopt;
        }
        settings.defaultTileColor = parsed;
    }
    const QJsonValue date = object->value(kLastUsed);
    if (!date.isUndefined() && !date.isNull()) {
        settings.lastUsed = JsonDecoder::date(date);
        if (!settings.lastUsed) {
            JsonFields::fail(error, kLastUsed, "Expected a date as a number");
            return std::nullopt;
        }
    }
    return settings;
}
