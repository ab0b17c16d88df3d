#pragma once

#include "engine/tilecolor.h"
#include "storage/decodingerror.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

/// The settings of one watched process or log file, identified by `processName`; the store
/// keeps the list (settings key "apps"). A plain value.
struct AppSettings {
    QString processName;
    bool useAutoCaptureGroups = true;
    /// The colour new tiles of this app's window take; none: no colour of its own.
    std::optional<TileColor> defaultTileColor;
    /// When an automatic tile was last created for the app.
    std::optional<QDateTime> lastUsed;

    AppSettings() = default;
    /// A new entry: groups on, no colour, `lastUsed` now.
    explicit AppSettings(const QString &name);

    const QString &id() const { return processName; }

    /// "processName" and "useAutoCaptureGroups" always; the optionals only when set (never
    /// as null).
    QJsonValue encode() const;
    /// The optionals may be missing or null; an unknown colour or a non-number date fails.
    static DecodeResult<AppSettings> decode(const QJsonValue &json);

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};
