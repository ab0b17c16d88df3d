/*
 * Converts recent-list entries to and from JSON, and sorts names into kinds. Encoding and decoding
 * share the key constants and the kinds table, so both sides agree on the spelling. Decoding
 * checks the fields one after another and returns the first error it meets, never a half-filled
 * item.
 */
#include "storage/recentitem.h"

#include "storage/jsonencoder.h"
#include "storage/jsonfields.h"
#include "storage/rawvaluetable.h"

#include <QJsonObject>

namespace {

const QString keyName = QStringLiteral("name");
const QString keyLastOpened = QStringLiteral("lastOpened");
const QString keyKind = QStringLiteral("kind");

// These texts go into the settings file; a new Kind needs a row here, or its stored text would be
// empty and could not be read back.
constexpr RawValue<RecentItem::Kind> kinds[] = {{RecentItem::Kind::processName, u"processName"},
                                                {RecentItem::Kind::file, u"file"}};

} // namespace

RecentItem::Kind RecentItem::kindFor(const QString &name) {
    // For example, "/var/log/a.log" gives file, while "logs/a.log" gives processName.
    return name.startsWith(QLatin1Char('/')) ? Kind::file : Kind::processName;
}

QString RecentItem::rawValue(Kind kind) {
    return RawValues::text(kinds, kind);
}

std::optional<RecentItem::Kind> RecentItem::kindFromRawValue(QStringView text) {
    return RawValues::value(kinds, text);
}

QJsonValue RecentItem::encode() const {
    QJsonObject object;
    object.insert(keyName, name);
    object.insert(keyLastOpened, JsonEncoder::date(lastOpened));
    object.insert(keyKind, rawValue(kind));
    return object;
}

DecodeResult<RecentItem> RecentItem::decode(const QJsonValue &json) {
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    const auto name = JsonFields::requiredString(*object, keyName);
    if (!name) {
        return name.error();
    }
    const auto lastOpened = JsonFields::requiredDate(*object, keyLastOpened);
    if (!lastOpened) {
        return lastOpened.error();
    }
    const auto kind = JsonFields::requiredEnum<Kind>(
        *object, keyKind, "Kind", [](const QString &text) { return kindFromRawValue(text); });
    if (!kind) {
        return kind.error();
    }
    return RecentItem{*name, *lastOpened, *kind};
}
