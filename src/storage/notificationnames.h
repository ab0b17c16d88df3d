#pragma once

#include <QString>

/// The names of the app-wide notifications (posted through the `Notifications` hub) and the
/// key of their user information. Constants; safe from any thread.
namespace NotificationNames {

/// Posted when a tile window for a process is asked for while one is open; user info "name".
inline QString openProcessName() {
    return QStringLiteral("openProcessName");
}
/// Resets every tile of every window.
inline QString debugHotKey() {
    return QStringLiteral("debugHotKey");
}
/// The user-information key of "openProcessName".
inline QString nameKey() {
    return QStringLiteral("name");
}

} // namespace NotificationNames
