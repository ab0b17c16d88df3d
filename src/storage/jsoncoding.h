#pragma once

#include "storage/decodingerror.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <algorithm>
#include <limits>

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

/// A list as a JSON array of its elements' coding.
template <typename T>
struct JsonListCoding {
    static QJsonValue encode(const QList<T> &list) {
        QJsonArray array;
        for (const T &element : list) {
            array.append(JsonCoding<T>::encode(element));
        }
        return array;
    }
    /// Decodes the first `limit` elements at most; the ones after them are not looked at.
    static DecodeResult<QList<T>> decode(const QJsonValue &json,
                                         qsizetype limit = std::numeric_limits<qsizetype>::max()) {
        if (!json.isArray()) {
            return DecodingError::typeMismatch(QString(), QStringLiteral("an array"));
        }
        const QJsonArray array = json.toArray();
        const qsizetype count = std::min(array.size(), std::max(limit, qsizetype(0)));
        QList<T> list;
        list.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            DecodeResult<T> element = JsonCoding<T>::decode(array.at(i));
            if (!element) {
                return element.error().nestedIn(DecodingError::indexKey(i));
            }
            list.append(std::move(element).value());
        }
        return list;
    }
};

template <typename T>
struct JsonCoding<QList<T>> {
    static QJsonValue encode(const QList<T> &list) { return JsonListCoding<T>::encode(list); }
    static DecodeResult<QList<T>> decode(const QJsonValue &json) {
        return JsonListCoding<T>::decode(json);
    }
};
