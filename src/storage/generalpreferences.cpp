#include "storage/generalpreferences.h"

#include "storage/jsoncoding.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kShowOnTop = QStringLiteral("showOnTop");
const QString kPersistTilesPerApp = QStringLiteral("persistTilesPerApp");
const QString kMaximumColumns = QStringLiteral("maximumColumns");
const QString kMaximumRows = QStringLiteral("maximumRows");
const QString kIgnoreLogsWithNoSubsystem = QStringLiteral("ignoreLogsWithNoSubsystem");
const QString kShowDefaultTile = QStringLiteral("showDefaultTile");
const QString kIgnoredAutoCaptureHeadlines = QStringLiteral("ignoredAutoCaptureHeadlines");
const QString kFocusReopenedWindow = QStringLiteral("focusReopenedWindow");
const QString kEnableSignpostData = QStringLiteral("enableSignpostData");
const QString kDisplaySimulatorApps = QStringLiteral("displaySimulatorApps");

} // namespace

QJsonValue GeneralPreferences::toJson() const {
    // Sorted only so that the same record always gives the same bytes.
    QStringList headlines(ignoredAutoCaptureHeadlines.begin(), ignoredAutoCaptureHeadlines.end());
    std::sort(headlines.begin(), headlines.end());
    QJsonObject object;
    object.insert(kShowOnTop, showOnTop);
    object.insert(kPersistTilesPerApp, persistTilesPerApp);
    object.insert(kMaximumColumns, maximumColumns);
    object.insert(kMaximumRows, maximumRows);
    object.insert(kIgnoreLogsWithNoSubsystem, ignoreLogsWithNoSubsystem);
    object.insert(kShowDefaultTile, showDefaultTile);
    object.insert(kIgnoredAutoCaptureHeadlines, QJsonArray::fromStringList(headlines));
    object.insert(kFocusReopenedWindow, focusReopenedWindow);
    object.insert(kEnableSignpostData, enableSignpostData);
    object.insert(kDisplaySimulatorApps, displaySimulatorApps);
    return object;
}

std::optional<GeneralPreferences> GeneralPreferences::fromJson(const QJsonValue &json,
                                                               QString *error) {
    const auto object = JsonFields::object(json, "GeneralPreferences", error);
    if (!object) {
        return std::nullopt;
    }
    GeneralPreferences p;
    const auto showOnTop = JsonFields::requiredBool(*object, kShowOnTop, error);
    if (!showOnTop) {
        return std::nullopt;
    }
    const auto persist = JsonFields::requiredBool(*object, kPersistTilesPerApp, error);
    if (!persist) {
        return std::nullopt;
    }
    const auto columns = JsonFields::requiredInteger(*object, kMaximumColumns, error);
    if (!columns) {
        return std::nullopt;
    }
    const auto rows = JsonFields::requiredInteger(*object, kMaximumRows, error);
    if (!rows) {
        return std::nullopt;
    }
    const auto ignoreNoSubsystem =
        JsonFields::requiredBool(*object, kIgnoreLogsWithNoSubsystem, error);
    if (!ignoreNoSubsystem) {
        return std::nullopt;
    }
    const auto showDefaultTile = JsonFields::requiredBool(*object, kShowDefaultTile, error);
    if (!showDefaultTile) {
        return std::nullopt;
    }
    // The stored headings are taken as written, so what the file says is what the engine
    // ignores; a missing list gives the default set.
    const QJsonValue headlines = object->value(kIgnoredAutoCaptureHeadlines);
    if (!headlines.isUndefined() && !headlines.isNull()) {
        QString inner;
        const auto list = JsonCoding<QList<QString>>::decode(headlines, &inner);
        if (!list) {
            JsonFields::fail(error, kIgnoredAutoCaptureHeadlines, "Expected an array of texts");
            return std::nullopt;
        }
        p.ignoredAutoCaptureHeadlines = QSet<QString>(list->begin(), list->end());
    }
    const auto focus = JsonFields::optionalBool(*object, kFocusReopenedWindow, true, error);
    if (!focus) {
        return std::nullopt;
    }
    const auto signposts = JsonFields::optionalBool(*object, kEnableSignpostData, true, error);
    if (!signposts) {
        return std::nullopt;
    }
    const auto simulator = JsonFields::optionalBool(*object, kDisplaySimulatorApps, true, error);
    if (!simulator) {
        return std::nullopt;
    }
    p.showOnTop = *showOnTop;
    p.persistTilesPerApp = *persist;
    p.maximumColumns = *columns;
    p.maximumRows = *rows;
    p.ignoreLogsWithNoSubsystem = *ignoreNoSubsystem;
    p.showDefaultTile = *showDefaultTile;
    p.focusReopenedWindow = *focus;
    p.enableSignpostData = *signposts;
    p.displaySimulatorApps = *simulator;
    return p;
}
