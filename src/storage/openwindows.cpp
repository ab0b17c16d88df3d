/*
 * Keeps one process-wide map of window titles, created on first use. Every operation goes through
 * sync, so callers need no lock of their own.
 */
#include "storage/openwindows.h"

Synchronized<QHash<QString, QString>> &OpenWindows::shared() {
    static Synchronized<QHash<QString, QString>> registry;
    return registry;
}

void OpenWindows::set(const QString &id, const QString &title) {
    shared().sync([&](QHash<QString, QString> &map) { map.insert(id, title); });
}

void OpenWindows::remove(const QString &id) {
    shared().sync([&](QHash<QString, QString> &map) { map.remove(id); });
}

std::optional<QString> OpenWindows::title(const QString &id) {
    return shared().sync([&](QHash<QString, QString> &map) -> std::optional<QString> {
        const auto it = map.constFind(id);
        if (it == map.constEnd()) {
            return std::nullopt;
        }
        // Copies the title out within the callback, so no reference into the map is used after the
        // access ends.
        return *it;
    });
}

void OpenWindows::clear() {
    shared().sync([](QHash<QString, QString> &map) { map.clear(); });
}
