/*
 * Converts the preferences record to a JSON object and back. Decoding first checks that the value
 * is an object, then reads the required fields, the headings and the optional flags, stopping at
 * the first failure. Values are collected in a local record that is returned only at the end, so a
 * caller gets either a complete record or an error. Both directions share the key constants, which
 * keeps the stored names in step.
 */
#include "storage/generalpreferences.h"

#include "storage/jsoncoding.h"
#include "storage/jsonfields.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// These texts are the stored format. Renaming a required key makes existing records fail to
// decode, while renaming an optional one silently gives its default instead of the stored value.
const QString keyShowOnTop = QStringLiteral("showOnTop");
const QString keyPersistTilesPerApp = QStringLiteral("persistTilesPerApp");
const QString keyMaximumColumns = QStringLiteral("maximumColumns");
const QString keyMaximumRows = QStringLiteral("maximumRows");
const QString keyIgnoreLogsWithNoSubsystem = QStringLiteral("ignoreLogsWithNoSubsystem");
const QString keyShowDefaultTile = QStringLiteral("showDefaultTile");
const QString keyIgnoredAutoCaptureHeadlines = QStringLiteral("ignoredAutoCaptureHeadlines");
const QString keyFocusReopenedWindow = QStringLiteral("focusReopenedWindow");
const QString keyEnableSignpostData = QStringLiteral("enableSignpostData");
const QString keyDisplaySimulatorApps = QStringLiteral("displaySimulatorApps");

} // namespace

QJsonValue GeneralPreferences::encode() const {
    // Sorted only so that the same record always gives the same bytes.
    QStringList headlines(ignoredAutoCaptureHeadlines.begin(), ignoredAutoCaptureHeadlines.end());
    std::sort(headlines.begin(), headlines.end());
    QJsonObject object;
    object.insert(keyShowOnTop, showOnTop);
    object.insert(keyPersistTilesPerApp, persistTilesPerApp);
    object.insert(keyMaximumColumns, maximumColumns);
    object.insert(keyMaximumRows, maximumRows);
    object.insert(keyIgnoreLogsWithNoSubsystem, ignoreLogsWithNoSubsystem);
    object.insert(keyShowDefaultTile, showDefaultTile);
    object.insert(keyIgnoredAutoCaptureHeadlines, QJsonArray::fromStringList(headlines));
    object.insert(keyFocusReopenedWindow, focusReopenedWindow);
    object.insert(keyEnableSignpostData, enableSignpostData);
    object.insert(keyDisplaySimulatorApps, displaySimulatorApps);
    return object;
}

DecodeResult<GeneralPreferences> GeneralPreferences::decode(const QJsonValue &json) {
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    GeneralPreferences p;
    const auto showOnTop = JsonFields::requiredBool(*object, keyShowOnTop);
    if (!showOnTop) {
        return showOnTop.error();
    }
    const auto persist = JsonFields::requiredBool(*object, keyPersistTilesPerApp);
    if (!persist) {
        return persist.error();
    }
    // Any whole number in the signed 64-bit range is accepted as stored: 3.0 reads as 3, and 2.5
    // is an error.
    const auto columns = JsonFields::requiredInteger(*object, keyMaximumColumns);
    if (!columns) {
        return columns.error();
    }
    const auto rows = JsonFields::requiredInteger(*object, keyMaximumRows);
    if (!rows) {
        return rows.error();
    }
    const auto ignoreNoSubsystem = JsonFields::requiredBool(*object, keyIgnoreLogsWithNoSubsystem);
    if (!ignoreNoSubsystem) {
        return ignoreNoSubsystem.error();
    }
    const auto showDefaultTile = JsonFields::requiredBool(*object, keyShowDefaultTile);
    if (!showDefaultTile) {
        return showDefaultTile.error();
    }
    p.showOnTop = *showOnTop;
    p.persistTilesPerApp = *persist;
    p.maximumColumns = *columns;
    p.maximumRows = *rows;
    p.ignoreLogsWithNoSubsystem = *ignoreNoSubsystem;
    p.showDefaultTile = *showDefaultTile;
    // The stored headings are taken as written, so what the file says is what the engine
    // ignores; a missing list gives the default set.
    const QJsonValue headlines = object->value(keyIgnoredAutoCaptureHeadlines);
    // An empty array is not a missing list: it replaces the default set with an empty one, so no
    // heading is ignored.
    if (!headlines.isUndefined() && !headlines.isNull()) {
        const auto list = JsonCoding<QList<QString>>::decode(headlines);
        if (!list) {
            // The list decoder knows only the index of the bad element; nesting adds the key under
            // which the list is stored.
            return list.error().nestedIn(keyIgnoredAutoCaptureHeadlines);
        }
        // The set drops duplicates, so a heading listed twice is written back once.
        p.ignoredAutoCaptureHeadlines = QSet<QString>(list->begin(), list->end());
    }
    // Pointers to members let one loop fill all three flags. The fallback true repeats the
    // initialisers in the header; the two must agree for a missing key to mean the same as a
    // default record.
    for (const auto &[key, field] :
         {std::pair{keyFocusReopenedWindow, &GeneralPreferences::focusReopenedWindow},
          {keyEnableSignpostData, &GeneralPreferences::enableSignpostData},
          {keyDisplaySimulatorApps, &GeneralPreferences::displaySimulatorApps}}) {
        const auto value = JsonFields::optionalBool(*object, key, true);
        if (!value) {
            return value.error();
        }
        p.*field = *value;
    }
    return p;
}
