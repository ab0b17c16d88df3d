/*
 * Checks the JSON type before reading, because toBool and toString would otherwise turn a wrong
 * type into false or empty text.
 */
#include "storage/jsoncoding.h"

DecodeResult<bool> JsonCoding<bool>::decode(const QJsonValue &json) {
    if (!json.isBool()) {
        return DecodingError::typeMismatch(QString(), QStringLiteral("a Boolean"));
    }
    return json.toBool();
}

DecodeResult<QString> JsonCoding<QString>::decode(const QJsonValue &json) {
    if (!json.isString()) {
        return DecodingError::typeMismatch(QString(), QStringLiteral("a string"));
    }
    return json.toString();
}
