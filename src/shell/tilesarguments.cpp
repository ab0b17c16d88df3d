#include "shell/tilesarguments.h"

#include <QJsonArray>

QJsonObject TilesArguments::toJson() const {
    return QJsonObject{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}};
}

std::optional<TilesArguments> TilesArguments::fromJson(const QJsonObject &object) {
    const QJsonValue list = object.value(QStringLiteral("arguments"));
    if (!list.isArray()) {
        return std::nullopt;
    }
    TilesArguments result;
    for (const QJsonValue &item : list.toArray()) {
        if (!item.isString()) {
            return std::nullopt;
        }
        result.arguments.append(item.toString());
    }
    return result;
}

size_t qHash(const TilesArguments &value, size_t seed) {
    seed = qHash(value.arguments.size(), seed);
    for (const QString &item : value.arguments) {
        seed = qHash(item, seed);
    }
    return seed;
}
