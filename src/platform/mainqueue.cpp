#include "platform/mainqueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <chrono>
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
            scheduleWake();
        }
    }

    // Runs what was posted so far, in order. A sliced drain gives way to the event loop once
    // its slice is used up and carries on with the rest on the next turn, before anything
    // posted later: a backlog of log text never keeps input and painting waiting for long.
    // Whether anything was there to run.
    bool drain(bool sliced) {
        {
            std::lock_guard lock(m_mutex);
            for (auto &item : m_items) {
                m_running.push_back(std::move(item));
            }
            m_items.clear();
            m_wakePending = false;
        }
        const bool any = !m_running.empty();
        const auto start = std::chrono::steady_clock::now();
        // Items posted while this batch runs go to the next batch, so they still run after
        // everything in this one and a busy source cannot starve the event loop.
        while (!m_running.empty()) {
            Entry entry = std::move(m_running.front());
            m_running.pop_front();
            if (!entry.hasContext || entry.context) {
                entry.item();
            }
            if (sliced && !m_running.empty() &&
                std::chrono::steady_clock::now() - start >= MainQueue::kSlice) {
                bool wake = false;
                {
                    std::lock_guard lock(m_mutex);
                    wake = !m_wakePending;
                    m_wakePending = true;
                }
                if (wake) {
                    scheduleWake();
                }
                return any;
            }
        }
        return any;
    }

private:
    void scheduleWake() {
        QMetaObject::invokeMethod(
            this, [this] { drain(true); }, Qt::QueuedConnection);
    }

    std::mutex m_mutex;
    std::deque<Entry> m_items;
    // The rest of a batch whose slice ran out; GUI thread only.
    std::deque<Entry> m_running;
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

bool MainQueue::runPending() {
    return drainer()->drain(false);
}
