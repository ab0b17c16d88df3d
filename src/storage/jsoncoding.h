#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

/// How a stored value type maps to and from JSON. Records provide `QJsonValue toJson() const`
/// and `static std::optional<T> fromJson(const QJsonValue &, QString *error)`; plain values and
/// lists are specialised below. Decoding never gives a partial value: one bad element fails the
/// whole value.
template <typename T>
struct JsonCoding {
    static QJsonValue encode(const T &value) { return value.toJson(); }
    static std::optional<T> decode(const QJsonValue &json, QString *error) {
        return T::fromJson(json, error);
    }
};

template <>
struct JsonCoding<bool> {
    static QJsonValue encode(bool value) { return value; }
    static std::optional<bool> decode(const QJsonValue &json, QString *error);
};

template <>
struct JsonCoding<QString> {
    static QJsonValue encode(const QString &value) { return value; }
    static std::optional<QString> decode(const QJsonValue &json, QString *error);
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
    static std::optional<QList<T>> decode(const QJsonValue &json, QString *error) {
        if (!json.isArray()) {
            if (error) {
                *error = QStringLiteral("Expected an array.");
            }
            return std::nullopt;
        }
        const QJsonArray array = json.toArray();
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            std::optional<T> element = JsonCoding<T>::decode(array.at(i), error);
            if (!element) {
                if (error) {
                    error->prepend(QStringLiteral("Element %1: ").arg(i));
                }
                return std::nullopt;
            }
            list.append(std::move(*element));
        }
        return list;
    }
};

/// Field readers for the records' decoders. Each reports a decoding error naming the key.
namespace JsonFields {

/// The object `json` is, or nullopt with an error naming `type`.
std::optional<QJsonObject> object(const QJsonValue &json, const char *type, QString *error);

/// A required Bool: a missing key, null or another type fails.
std::optional<bool> requiredBool(const QJsonObject &object, const QString &key, QString *error);
/// An optional Bool: missing or null gives `fallback`, another type fails (the outer nullopt).
std::optional<bool> optionalBool(const QJsonObject &object, const QString &key, bool fallback,
                                 QString *error);
/// A required 64-bit integer: a number that is not whole or out of range fails.
std::optional<qint64> requiredInteger(const QJsonObject &object, const QString &key,
                                      QString *error);
/// A required text.
std::optional<QString> requiredString(const QJsonObject &object, const QString &key,
                                      QString *error);
/// A required date (seconds since 2001-01-01 00:00:00 UTC).
std::optional<QDateTime> requiredDate(const QJsonObject &object, const QString &key,
                                      QString *error);

/// Sets `*error` (when given) to the text "<message> for key '<key>'." and returns false.
bool fail(QString *error, const QString &key, const char *message);

} // namespace JsonFields
