#pragma once

#include "storage/alertpresenter.h"

#include <QObject>

/// Shows the alert queue's alerts as application-modal message boxes, one at a time. One per
/// run, owned by main() and installed on `AlertQueue::shared()`; GUI thread.
class MessageBoxAlertPresenter final : public QObject, public AlertPresenter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBoxAlertPresenter)

public:
    explicit MessageBoxAlertPresenter(QObject *parent = nullptr);

    void present(const Alert &alert, std::function<void(int button)> done) override;
};
