#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// The app's date formatter with the one format "yyyy-MM-dd HH:mm:ss" in the local time zone.
/// Keeps no state, so it is safe from any thread.
class DateFormatter final {
public:
    static QString format() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }

    /// `date` in local time, e.g. "2026-12-19 04:15:00".
    QString string(const QDateTime &date) const;
    /// The local date and time the whole of `text` names, or nullopt when it does not match.
    std::optional<QDateTime> date(const QString &text) const;
};

/// The one shared formatter, created on first use (thread-safe) and kept for the run.
const DateFormatter &sharedDateFormatter();
