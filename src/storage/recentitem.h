#pragma once

#include "storage/decodingerror.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

/// One entry of the recent list (settings key "recent"), identified by `name`. A plain value.
struct RecentItem {
    /// What `name` is; stored as "processName" or "file".
    enum class Kind { processName, file };

    QString name;
    QDateTime lastOpened;
    Kind kind = Kind::processName;

    const QString &id() const { return name; }

    /// The kind a new item of this name gets: `file` when it begins with "/".
    static Kind kindFor(const QString &name);
    static QString rawValue(Kind kind);
    /// The kind whose stored text is exactly `text` (case-sensitive), or nullopt.
    static std::optional<Kind> kindFromRawValue(QStringView text);

    /// All three keys, always.
    QJsonValue encode() const;
    /// All three keys required.
    static DecodeResult<RecentItem> decode(const QJsonValue &json);

    friend bool operator==(const RecentItem &, const RecentItem &) = default;
};
