#pragma once

#include <QDateTime>
#include <QString>

/// One entry of the welcome window's recent list: a process name or a log-file path. A plain
/// record; its identity is `name`.
struct RecentProcess {
    QString name;
    /// Kept for the record's shape; the list never shows or compares it.
    QDateTime lastOpened;

    friend bool operator==(const RecentProcess &, const RecentProcess &) = default;
};
