/*
 * Converts the arguments to and from a JSON object with one array, and hashes them in line with
 * their equality.
 */
#include "shell/tilesarguments.h"

#include "storage/jsoncoding.h"
#include "storage/jsonfields.h"

#include <QJsonArray>

namespace {

const QString keyArguments = QStringLiteral("arguments");

} // namespace

// A list holding just "mail" becomes {"arguments": ["mail"]}.
QJsonValue TilesArguments::encode() const {
    return QJsonObject{{keyArguments, QJsonArray::fromStringList(arguments)}};
}

DecodeResult<TilesArguments> TilesArguments::decode(const QJsonValue &json) {
    // Each step returns its error at once, so the next one works only on a value that was read.
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    const auto array = JsonFields::requiredArray(*object, keyArguments);
    if (!array) {
        return array.error();
    }
    auto list = JsonCoding<QStringList>::decode(*array);
    if (!list) {
        return list.error().nestedIn(keyArguments);
    }
    return TilesArguments{std::move(list).value()};
}

size_t qHash(const TilesArguments &value, size_t seed) {
    // Chaining the seed makes the order of the items count.
    seed = qHash(value.arguments.size(), seed);
    for (const QString &item : value.arguments) {
        seed = qHash(item, seed);
    }
    return seed;
}
