#pragma once

#include <QObject>
#include <QPointer>

class CheckForUpdatesViewModel;
class QAction;
class UpdateController;

/// The "Check for Updates…" menu item: enabled exactly while its view model says a check may
/// start, which follows the update controller once `followCanCheck` ran. Owned by its menu;
/// GUI thread.
class CheckForUpdatesView final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckForUpdatesView)

public:
    CheckForUpdatesView(CheckForUpdatesViewModel *model, UpdateController *controller,
                        QObject *parent);

    QAction *action() const { return m_action; }
    CheckForUpdatesViewModel *model() const { return m_model; }

    /// Delivers the controller's current flag to the model at once, then every change.
    void followCanCheck();
    /// Asks the controller for one check on the user's behalf.
    void startCheck();

private:
    CheckForUpdatesViewModel *m_model;
    QPointer<UpdateController> m_controller;
    QAction *m_action;
    bool m_following = false;
};
