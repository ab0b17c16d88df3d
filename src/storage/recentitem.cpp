#include "storage/recentitem.h"

#include "storage/jsoncoding.h"
#include "storage/jsonencoder.h"

#include <QJsonObject>

namespace {

const QString kName = QStringLiteral("name");
const QString kLastOpened = QStringLiteral("lastOpened");
const QString kKind = QStringLiteral("kind");

struct KindEntry {
    RecentItem::Kind kind;
    const char16_t *raw;
};

constexpr KindEntry kinds[] = {{RecentItem::Kind::processName, u"processName"},
                               {RecentItem::Kind::file, u"file"}};

} // namespace

RecentItem::Kind RecentItem::kindFor(const QString &name) {
    return name.startsWith(QLatin1Char('/')) ? Kind::file : Kind::processName;
}

QString RecentItem::rawValue(Kind kind) {
    for (const auto &entry : kinds) {
        if (entry.kind == kind) {
            return QString::fromUtf16(entry.raw);
        }
    }
    return {};
}

std::optional<RecentItem::Kind> RecentItem::kindFromRawValue(QStringView text) {
    for (const auto &entry : kinds) {
        if (text == QStringView(entry.raw)) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

QJsonValue RecentItem::toJson() const {
    QJsonObject object;
    object.insert(kName, name);
    object.insert(kLastOpened, JsonEncoder::date(lastOpened));
    object.insert(kKind, rawValue(kind));
    return object;
}

std::optional<RecentItem> RecentItem::fromJson(const QJsonValue &json, QString *error) {
    const auto object = JsonFields::object(json, "RecentItem", error);
    if (!object) {
        return std::nullopt;
    }
    const auto name = JsonFields::requiredString(*object, kName, error);
    if (!name) {
        return std::nullopt;
    }
    const auto lastOpened = JsonFields::requiredDate(*object, kLastOpened, error);
    if (!lastOpened) {
        return std::nullopt;
    }
    const auto kindText = JsonFields::requiredString(*object, kKind, error);
    if (!kindText) {
        return std::nullopt;
    }
    const auto kind = kindFromRawValue(*kindText);
    if (!kind) {
        JsonFields::fail(error, kKind, "Expected \"processName\" or \"file\"");
        return std::nullopt;
    }
    return RecentItem{*name, *lastOpened, *kind};
}
