#pragma once

#include "storage/alert.h"

#include <QList>
#include <QObject>

class AlertPresenter;

/// The app-wide queue of modal alerts: shows them one at a time, in the order they were added,
/// through the installed presenter, and runs the pressed button's action. At most five wait;
/// a sixth is dropped. Lives on the GUI thread; `shared()` is the one queue of the run.
class AlertQueue final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertQueue)

public:
    static constexpr int maximumWaiting = 5;

    explicit AlertQueue(QObject *parent = nullptr);
    ~AlertQueue() override;

    /// The queue of the run, created on first use on the GUI thread.
    static AlertQueue &shared();

    /// Who shows the alerts (not owned; it must outlive its installation). Waiting alerts
    /// start showing once one is installed.
    void setPresenter(AlertPresenter *presenter);

    /// Appends `alert` unless five already wait; when none is showing, the first waiting alert
    /// comes up on a later turn of the main queue. GUI thread only.
    void add(Alert alert);

    /// The alerts waiting to be shown (the one on screen is no longer among them).
    const QList<Alert> &alerts() const { return m_alerts; }
    /// From taking an alert for showing until its button's action has run.
    bool isRunning() const { return m_isRunning; }

private:
    void showNext();
    void present(const Alert &alert);
    void finish();

    QList<Alert> m_alerts;
    bool m_isRunning = false;
    AlertPresenter *m_presenter = nullptr;
};
