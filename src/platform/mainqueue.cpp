#include "platform/mainqueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <mutex>

namespace {

// An item with the object it belongs to, when it belongs to one.
struct Entry {
    MainQueue::Item item;
    QPointer<QObject> context;
    bool hasContext = false;
};

class Drainer final : public QObject {
public:
    void post(Entry entry) {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(entry));
            wake = !m_wakePending;
            m_wakePending = true;
        }
        if (wake) {
            QMetaObject::invokeMethod(
                this, [this] { drain(); }, Qt::QueuedConnection);
        }
    }

    void drain() {
        std::deque<Entry> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_items);
            m_wakePending = false;
        }
        // Items posted while this batch runs go to the next batch, so they still run after
        // everything in this one and a busy source cannot starve the event loop.
        for (auto &entry : batch) {
            if (!entry.hasContext || entry.context) {
                entry.item();
            }
        }
    }

private:
    std::mutex m_mutex;
    std::deque<Entry> m_items;
    bool m_wakePending = false;
};

Drainer *drainer() {
    // Made on first use, which may be a reader thread's first post: the object is moved to the
    // GUI thread and given no parent, since re-parenting under the application object from
    // another thread would race with the GUI thread's own use of it. Deliberately never
    // destroyed, so a reader thread that posts during exit still finds it.
    static Drainer *const instance = [] {
        auto *app = QCoreApplication::instance();
        Q_ASSERT_X(app, "MainQueue", "needs a QCoreApplication");
        auto *d = new Drainer;
        d->moveToThread(app->thread());
        return d;
    }();
    return instance;
}

} // namespace

void MainQueue::post(Item item) {
    drainer()->post({std::move(item), {}, false});
}

void MainQueue::post(QObject *context, Item item) {
    drainer()->post({std::move(item), QPointer<QObject>(context), true});
}

void MainQueue::after(int ms, Item item) {
    post([ms, item = std::move(item)]() mutable {
        QTimer::singleShot(ms, drainer(), std::move(item));
    });
}

void MainQueue::after(QObject *context, int ms, Item item) {
    post(context, [context, ms, item = std::move(item)]() mutable {
        // The timer's context drops the item should the object go while it waits.
        QTimer::singleShot(ms, context, std::move(item));
    });
}

void MainQueue::runPending() {
    drainer()->drain();
}
