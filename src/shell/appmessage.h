#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <optional>

/// The text handed to a message window; a plain value, compared and hashed by its text.
struct AppMessage {
    /// The key of a message waiting in the pending-argument queue.
    static constexpr const char *typeName = "AppMessage";

    QString text;

    /// The JSON object {"text": …}.
    QByteArray toJson() const;
    /// A message from such an object; none when it is not an object or "text" is not a string.
    static std::optional<AppMessage> fromJson(const QByteArray &json);

    friend bool operator==(const AppMessage &, const AppMessage &) = default;
};

inline size_t qHash(const AppMessage &message, size_t seed = 0) {
    return qHash(message.text, seed);
}
