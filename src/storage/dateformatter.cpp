/*
 * Converts dates to text and back through one shared pattern, which carries neither zone nor
 * milliseconds, so a round trip drops the fraction of a second.
 */
#include "storage/dateformatter.h"

QString DateFormatter::string(const QDateTime &date) const {
    // Without this conversion a UTC date would print its UTC clock time.
    return date.toLocalTime().toString(format());
}

std::optional<QDateTime> DateFormatter::date(const QString &text) const {
    QDateTime parsed = QDateTime::fromString(text, format());
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

const DateFormatter &sharedDateFormatter() {
    static const DateFormatter formatter;
    return formatter;
}
