#pragma once

#include <QObject>
#include <QString>

/// The app-wide notification centre: one hub object, created on first use on the GUI thread
/// and living until the program ends. Its signals stand for the named notifications.
class Notifications final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Notifications)

public:
    static Notifications &shared();

    /// Posts "openProcessName" with the user information {"name": name}.
    void postOpenProcessName(const QString &name) { emit openProcessName(name); }
    /// Posts "debugHotKey".
    void postDebugHotKey() { emit debugHotKey(); }

signals:
    void openProcessName(const QString &name);
    void debugHotKey();

private:
    Notifications() = default;
};
