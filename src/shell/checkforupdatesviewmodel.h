#pragma once

#include <QObject>

/// Mirrors whether the update controller lets a check start, for the "Check for Updates…" item.
/// Made with each set of menus; GUI thread.
class CheckForUpdatesViewModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckForUpdatesViewModel)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates WRITE setCanCheckForUpdates NOTIFY
                   canCheckForUpdatesChanged)

public:
    explicit CheckForUpdatesViewModel(bool canCheckForUpdates, QObject *parent = nullptr)
        : QObject(parent)
        , m_canCheckForUpdates(canCheckForUpdates) {}

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    /// Publishes every write, also one that keeps the value.
    void setCanCheckForUpdates(bool canCheck) {
        m_canCheckForUpdates = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    }

signals:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    bool m_canCheckForUpdates;
};
