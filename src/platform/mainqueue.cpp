#include "platform/mainqueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <mutex>

namespace {

class Drainer final : public QObject {
public:
    void post(MainQueue::Item item) {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(item));
            wake = !m_wakePending;
            m_wakePending = true;
        }
        if (wake) {
            QMetaObject::invokeMethod(
                this, [this] { drain(); }, Qt::QueuedConnection);
        }
    }

    void drain() {
        std::deque<MainQueue::Item> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_items);
            m_wakePending = false;
        }
        // Items posted while this batch runs go to the next batch, so they still run after
        // everything in this one and a busy source cannot starve the event loop.
        for (auto &item : batch) {
            item();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<MainQueue::Item> m_items;
    bool m_wakePending = false;
};

Drainer *drainer() {
    static std::once_flag once;
    static QPointer<Drainer> instance;
    std::call_once(once, [] {
        auto *app = QCoreApplication::instance();
        Q_ASSERT_X(app, "MainQueue", "needs a QCoreApplication");
        instance = new Drainer;
        instance->moveToThread(app->thread());
        instance->setParent(app);
    });
    return instance.data();
}

} // namespace

void MainQueue::post(Item item) {
    if (auto *d = drainer()) {
        d->post(std::move(item));
    }
}

void MainQueue::after(int ms, Item item) {
    post([ms, item = std::move(item)]() mutable {
        QTimer::singleShot(ms, drainer(), std::move(item));
    });
}

void MainQueue::runPending() {
    if (auto *d = drainer()) {
        d->drain();
    }
}
