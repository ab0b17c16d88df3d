#pragma once

#include "storage/decodingerror.h"
#include "storage/jsoncoding.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

/// One entry of the recent list (settings key "recent"), identified by `name`. A plain value.
struct RecentItem {
    /// What `name` is; stored as "processName" or "file".
    enum class Kind { processName, file };

    /// Most items the list keeps: the newest, first in the file.
    static constexpr int maximumCount = 10;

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

/// The recent list is read no further than the items it keeps, so a damaged file of any length
/// costs no more than ten items at start; a bad item among those fails the whole list.
template <>
struct JsonCoding<QList<RecentItem>> {
    static QJsonValue encode(const QList<RecentItem> &list) {
        return JsonListCoding<RecentItem>::encode(list);
    }
    static DecodeResult<QList<RecentItem>> decode(const QJsonValue &json) {
        return JsonListCoding<RecentItem>::decode(json, RecentItem::maximumCount);
    }
};
