#pragma once

#include "storage/synchronized.h"

#include <QHash>
#include <QString>

#include <optional>

/// The app-wide registry of single-instance windows on screen: window id → the title the
/// window shows (its beginning). Any thread; each access takes the registry's own lock once.
class OpenWindows final {
public:
    OpenWindows() = delete;

    /// Records (or replaces) the entry of `id`.
    static void set(const QString &id, const QString &title);
    /// Removes the entry of `id`; an absent one is no error.
    static void remove(const QString &id);
    /// The title recorded for `id`, or none.
    static std::optional<QString> title(const QString &id);
    static void clear();

    static Synchronized<QHash<QString, QString>> &shared();
};
