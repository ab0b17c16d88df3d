#include "storage/alertqueue.h"

#include "platform/mainqueue.h"
#include "storage/alertpresenter.h"

#include <QPointer>

#include <memory>

AlertQueue::AlertQueue(QObject *parent)
    : QObject(parent) {}

AlertQueue::~AlertQueue() = default;

AlertQueue &AlertQueue::shared() {
    static AlertQueue *queue = new AlertQueue;
    return *queue;
}

void AlertQueue::setPresenter(AlertPresenter *presenter) {
    m_presenter = presenter;
    if (m_presenter && !m_isRunning) {
        showNext();
    }
}

void AlertQueue::add(Alert alert) {
    if (m_alerts.size() >= maximumWaiting) {
        return;
    }
    m_alerts.append(std::move(alert));
    if (!m_isRunning) {
        showNext();
    }
}

void AlertQueue::showNext() {
    // Without a presenter the alerts keep waiting rather than vanish unseen.
    if (m_alerts.isEmpty() || !m_presenter) {
        return;
    }
    m_isRunning = true;
    Alert alert = m_alerts.takeFirst();
    // Always on a later turn of the main queue, even when added there, so a caller's own
    // work finishes before a modal dialog spins its event loop.
    MainQueue::post(this, [this, alert = std::move(alert)] { present(alert); });
}

void AlertQueue::present(const Alert &alert) {
    if (!m_presenter) {
        // The presenter went away meanwhile: the alert waits for the next one, first in line.
        m_alerts.prepend(alert);
        m_isRunning = false;
        return;
    }
    auto answered = std::make_shared<bool>(false);
    m_presenter->present(alert, [queue = QPointer<AlertQueue>(this), alert, answered](int button) {
        if (*answered) {
            return;
        }
        *answered = true;
        alert.runAction(button);
        if (queue) {
            queue->finish();
        }
    });
}

void AlertQueue::finish() {
    m_isRunning = false;
    if (!m_alerts.isEmpty()) {
        MainQueue::post(this, [this] {
            if (!m_isRunning) {
                showNext();
            }
        });
    }
}
