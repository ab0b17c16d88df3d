#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

/// One timer for the timed steps of the GUI thread's views: the steps of the jump effects and
/// the interval ends of the redraw limiters. A timer event runs every step due by then, so
/// views that change together (the tiles of a window fed by one batch) step together and their
/// window repaints once for each step instead of once for each view; and a busy application
/// wakes once for all of them. Each step may run up to its slack late, never early. GUI thread
/// only.
class StepClock final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StepClock)

public:
    /// The slack of `schedule`: how late a step may run to share its timer event with the
    /// steps due just after it.
    static constexpr int gatherMs = 3;

    /// The clock the steps are due on, in nanoseconds: monotonic, shared by all.
    static qint64 now();
    /// Runs `step` once at `dueNs` (on `now`'s clock) or up to `slackMs` later, in place of
    /// anything `owner` asked for before. `owner` must `cancel` before it goes away. The
    /// clock's timer is a child of the application, made on first use.
    static void scheduleAt(const void *owner, qint64 dueNs, int slackMs,
                           std::function<void()> step);
    /// `scheduleAt` `delayMs` from now with a slack of `gatherMs`.
    static void schedule(const void *owner, int delayMs, std::function<void()> step);
    static void cancel(const void *owner);
    static bool isScheduled(const void *owner);

private:
    explicit StepClock(QObject *parent);
    // The clock of the GUI thread; null before the first step and after the application.
    static StepClock *instance(bool create);
    void add(const void *owner, qint64 dueNs, qint64 latestNs, std::function<void()> step);
    void remove(const void *owner);
    void fire();
    void arm();

    struct Entry {
        const void *owner;
        qint64 dueNs;
        qint64 latestNs;
        std::function<void()> step;
    };
    std::vector<Entry> m_entries;
    // The steps of the event running now; a cancel meanwhile clears its owner here.
    std::vector<Entry> m_firing;
    QTimer m_timer;
    qint64 m_armedForNs = -1;
};
