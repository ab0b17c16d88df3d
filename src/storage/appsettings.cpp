/*
 * Turns one app's settings into a JSON object and back. Both directions use the same key
 * constants, and decode() stops at the first field that fails and returns that field's error.
 */
#include "storage/appsettings.h"

#include "storage/jsonencoder.h"
#include "storage/jsonfields.h"

#include <QJsonObject>

namespace {

// These names are the stored format. After renaming one of the first two, existing entries fail to
// decode; after renaming one of the last two, their values silently read as none.
const QString keyProcessName = QStringLiteral("processName");
const QString keyUseAutoCaptureGroups = QStringLiteral("useAutoCaptureGroups");
const QString keyDefaultTileColor = QStringLiteral("defaultTileColor");
const QString keyLastUsed = QStringLiteral("lastUsed");

} // namespace

AppSettings::AppSettings(const QString &name)
    : processName(name)
    , lastUsed(QDateTime::currentDateTimeUtc()) {}

QJsonValue AppSettings::encode() const {
    QJsonObject object;
    object.insert(keyProcessName, processName);
    object.insert(keyUseAutoCaptureGroups, useAutoCaptureGroups);
    if (defaultTileColor) {
        object.insert(keyDefaultTileColor, TileColors::rawValue(*defaultTileColor));
    }
    if (lastUsed) {
        object.insert(keyLastUsed, JsonEncoder::date(*lastUsed));
    }
    return object;
}

DecodeResult<AppSettings> AppSettings::decode(const QJsonValue &json) {
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    const auto name = JsonFields::requiredString(*object, keyProcessName);
    if (!name) {
        return name.error();
    }
    const auto useGroups = JsonFields::requiredBool(*object, keyUseAutoCaptureGroups);
    if (!useGroups) {
        return useGroups.error();
    }
    // The result wraps an optional: a missing or null colour is a success holding none, so this
    // test catches real errors alone.
    const auto color = JsonFields::optionalEnum<TileColor>(*object, keyDefaultTileColor,
                                                           "TileColor", &TileColors::fromRawValue);
    if (!color) {
        return color.error();
    }
    const auto date = JsonFields::optionalDate(*object, keyLastUsed);
    if (!date) {
        return date.error();
    }
    // Filled once every field has decoded, so no half-read entry gets out. The default constructor
    // matters: the one taking a name would set the current time as the last use.
    AppSettings settings;
    settings.processName = *name;
    settings.useAutoCaptureGroups = *useGroups;
    settings.defaultTileColor = *color;
    settings.lastUsed = *date;
    return settings;
}
