#pragma once

#include "storage/decodingerror.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

/// The app's JSON decoder, the counterpart of `JsonEncoder`: one JSON value per text (an
/// object, an array or a bare literal), dates from seconds since 2001-01-01 00:00:00 UTC. Keeps
/// no state, so it is safe from any thread.
class JsonDecoder final {
public:
    /// The one JSON value in `bytes` (surrounding white space allowed), or an error when the
    /// text is not exactly one JSON value.
    DecodeResult<QJsonValue> decode(const QByteArray &bytes) const;

    /// The date a JSON number of seconds since 2001-01-01 00:00:00 UTC stands for, or nullopt
    /// when `value` is not a number (or one too large for a date).
    static std::optional<QDateTime> date(const QJsonValue &value);
};

/// The one shared decoder, created on first use (thread-safe) and kept for the run.
const JsonDecoder &sharedJSONDecoder();
