#pragma once

#include "storage/decodingerror.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

/// The text handed to a message window; a plain value, compared and hashed by its text.
struct AppMessage {
    /// The key of a message waiting in the pending-argument queue.
    static constexpr const char *typeName = "AppMessage";

    QString text;

    /// The JSON object {"text": …}.
    QJsonValue encode() const;
    /// A message from such an object; "text" is required and must be a string, other keys are
    /// ignored.
    static DecodeResult<AppMessage> decode(const QJsonValue &json);

    friend bool operator==(const AppMessage &, const AppMessage &) = default;
};

inline size_t qHash(const AppMessage &message, size_t seed = 0) {
    return qHash(message.text, seed);
}
