#include "storage/jsonencoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC, the stored files' reference date.
constexpr qint64 referenceDateMSecs = 978307200000;

// QJsonDocument writes NaN and infinities as null without complaint, which would turn a bad
// value into a different valid one; find them first so the write can fail instead.
bool findNonFinite(const QJsonValue &value, QString *path) {
    switch (value.type()) {
    case QJsonValue::Double:
        return !std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (findNonFinite(array.at(i), path)) {
                path->prepend(QStringLiteral("[%1]").arg(i));
                return true;
            }
        }
        return false;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (findNonFinite(it.value(), path)) {
                path->prepend(QLatin1Char('.') + it.key());
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

std::optional<QByteArray> JsonEncoder::encode(const QJsonValue &value, QString *error) const {
    if (value.isUndefined()) {
        if (error) {
            *error = QStringLiteral("Cannot encode an undefined JSON value.");
        }
        return std::nullopt;
    }
    QString path;
    if (findNonFinite(value, &path)) {
        if (error) {
            *error = QStringLiteral("Cannot encode a number that is not finite (at %1).")
                         .arg(path.isEmpty() ? QStringLiteral("the top level") : path);
        }
        return std::nullopt;
    }
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    // QJsonDocument only holds objects and arrays; a bare literal is written as the inside of
    // a one-element array.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue JsonEncoder::date(const QDateTime &date) {
    return double(date.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

const JsonEncoder &sharedJSONEncoder() {
    static const JsonEncoder encoder;
    return encoder;
}
