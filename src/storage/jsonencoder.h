#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

/// The app's JSON encoder: compact output, dates as seconds since 2001-01-01 00:00:00 UTC,
/// numbers that are not finite refused. Keeps no state, so it is safe from any thread.
class JsonEncoder final {
public:
    /// The compact bytes of `value` (an object, an array or a bare literal such as `false`), or
    /// nullopt with `*error` set when the value holds a non-finite number or is undefined.
    std::optional<QByteArray> encode(const QJsonValue &value, QString *error = nullptr) const;

    /// `date` as the JSON number of seconds since 2001-01-01 00:00:00 UTC (fractions kept).
    static QJsonValue date(const QDateTime &date);
};

/// The one shared encoder, created on first use (thread-safe) and kept for the run.
const JsonEncoder &sharedJSONEncoder();
