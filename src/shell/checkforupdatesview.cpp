/*
 * Ties one menu action to its view model and the update controller. The controller's flag flows
 * through the model to the action's enabled state, while a click goes straight to the controller.
 */
#include "shell/checkforupdatesview.h"

#include "platform/updatecontroller.h"
#include "shell/checkforupdatesviewmodel.h"
#include "storage/localizable.h"

#include <QAction>

CheckForUpdatesView::CheckForUpdatesView(CheckForUpdatesViewModel *model,
                                         UpdateController *controller, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_controller(controller)
    , m_action(new QAction(Localizable::string(u"Check for Updates…"_qs), this)) {
    m_action->setMenuRole(QAction::ApplicationSpecificRole);
    m_action->setEnabled(m_model->canCheckForUpdates());
    connect(m_model, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, m_action,
            &QAction::setEnabled);
    connect(m_action, &QAction::triggered, this, &CheckForUpdatesView::startCheck);
}

void CheckForUpdatesView::followCanCheck() {
    // A repeated call would connect twice and deliver each change twice.
    if (m_following || m_controller.isNull()) {
        return;
    }
    m_following = true;
    connect(m_controller.data(), &UpdateController::canCheckForUpdatesChanged, m_model,
            &CheckForUpdatesViewModel::setCanCheckForUpdates);
    // The signal reports only later changes, so the present value is passed on by hand.
    m_model->setCanCheckForUpdates(m_controller->canCheckForUpdates());
}

void CheckForUpdatesView::startCheck() {
    if (!m_controller.isNull()) {
        m_controller->checkForUpdates();
    }
}
