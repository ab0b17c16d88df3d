#pragma once

#include "storage/decodingerror.h"

#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

/// The app-wide preferences record (stored under the settings key "general"). A plain value;
/// the preferences store holds the current one.
struct GeneralPreferences {
    bool showOnTop = true;
    bool persistTilesPerApp = true;
    qint64 maximumColumns = 3;
    qint64 maximumRows = 3;
    bool ignoreLogsWithNoSubsystem = false;
    bool showDefaultTile = true;
    /// Headings that never create an automatic tile, compared exactly.
    QSet<QString> ignoredAutoCaptureHeadlines{QStringLiteral("Membership API")};
    bool focusReopenedWindow = true;
    bool enableSignpostData = true;
    bool displaySimulatorApps = true;

    /// All ten keys; the set as an array of its texts.
    QJsonValue encode() const;
    /// Six required keys, three optional Bools (missing or null: true) and the headings
    /// (missing or null: the default set).
    static DecodeResult<GeneralPreferences> decode(const QJsonValue &json);

    friend bool operator==(const GeneralPreferences &, const GeneralPreferences &) = default;
};
