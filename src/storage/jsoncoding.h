#pragma once

#include "storage/decodingerror.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

/// How a stored value type maps to and from JSON. Records provide `QJsonValue encode() const`
/// and `static DecodeResult<T> decode(const QJsonValue &)`; plain values and lists are
/// specialised below. Decoding never gives a partial value: one bad element fails the whole
/// value.
template <typename T>
struct JsonCoding {
    static QJsonValue encode(const T &value) { return value.encode(); }
    static DecodeResult<T> decode(const QJsonValue &json) { return T::decode(json); }
};

template <>
struct JsonCoding<bool> {
    static QJsonValue encode(bool value) { return value; }
    static DecodeResult<bool> decode(const QJsonValue &json);
};

template <>
struct JsonCoding<QString> {
    static QJsonValue encode(const QString &value) { return value; }
    static DecodeResult<QString> decode(const QJsonValue &json);
};

template <typename T>
struct JsonCoding<QList<T>> {
    static QJsonValue encode(const QList<T> &list) {
        QJsonArray array;
        for (const T &element : list) {
            array.append(JsonCoding<T>::encode(element));
        }
        return array;
    }
    static DecodeResult<QList<T>> decode(const QJsonValue &json) {
        if (!json.isArray()) {
            return DecodingError::typeMismatch(QString(), QStringLiteral("an array"));
        }
        const QJsonArray array = json.toArray();
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            DecodeResult<T> element = JsonCoding<T>::decode(array.at(i));
            if (!element) {
                return element.error().nestedIn(DecodingError::indexKey(i));
            }
            list.append(std::move(element).value());
        }
        return list;
    }
};
