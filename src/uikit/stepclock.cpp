#include "uikit/stepclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <cstddef>
#include <limits>

qint64 StepClock::now() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

StepClock *StepClock::instance(bool create) {
    // A child of the application, so its timer goes with the event loop it runs on.
    static QPointer<StepClock> clock;
    if (!clock && create && QCoreApplication::instance()) {
        clock = new StepClock(QCoreApplication::instance());
    }
    return clock;
}

void StepClock::scheduleAt(const void *owner, qint64 dueNs, int slackMs,
                           std::function<void()> step) {
    if (StepClock *clock = instance(true)) {
        clock->add(owner, dueNs, dueNs + qint64(std::max(0, slackMs)) * 1'000'000, std::move(step));
    }
}

void StepClock::schedule(const void *owner, int delayMs, std::function<void()> step) {
    scheduleAt(owner, now() + qint64(std::max(0, delayMs)) * 1'000'000, gatherMs, std::move(step));
}

void StepClock::cancel(const void *owner) {
    if (StepClock *clock = instance(false)) {
        clock->remove(owner);
    }
}

bool StepClock::isScheduled(const void *owner) {
    const StepClock *clock = instance(false);
    return clock && std::any_of(clock->m_entries.cbegin(), clock->m_entries.cend(),
                                [owner](const Entry &e) { return e.owner == owner; });
}

StepClock::StepClock(QObject *parent)
    : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StepClock::fire);
}

void StepClock::add(const void *owner, qint64 dueNs, qint64 latestNs, std::function<void()> step) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [owner](const Entry &e) { return e.owner == owner; });
    if (found != m_entries.end()) {
        found->dueNs = dueNs;
        found->latestNs = latestNs;
        found->step = std::move(step);
    } else {
        m_entries.push_back({owner, dueNs, latestNs, std::move(step)});
    }
    // The timer, while it runs, goes off no later than every step asked for before; a step
    // that may wait as long changes nothing, which spares looking through all of them.
    if (m_timer.isActive() && m_armedForNs <= latestNs) {
        return;
    }
    arm();
}

void StepClock::remove(const void *owner) {
    for (Entry &entry : m_firing) {
        if (entry.owner == owner) {
            entry.owner = nullptr;
        }
    }
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [owner](const Entry &e) { return e.owner == owner; });
    if (found == m_entries.end()) {
        return;
    }
    m_entries.erase(found);
    if (m_entries.empty()) {
        m_timer.stop();
        m_armedForNs = -1;
    }
}

void StepClock::arm() {
    if (m_entries.empty()) {
        return;
    }
    // The timer goes off when the first step may wait no longer; every step due by then runs.
    qint64 fireAt = std::numeric_limits<qint64>::max();
    for (const Entry &entry : m_entries) {
        fireAt = std::min(fireAt, entry.latestNs);
    }
    if (m_timer.isActive() && m_armedForNs <= fireAt) {
        return;
    }
    m_armedForNs = fireAt;
    const qint64 waitNs = std::max<qint64>(0, fireAt - now());
    m_timer.start(int((waitNs + 999'999) / 1'000'000));
}

void StepClock::fire() {
    m_armedForNs = -1;
    const qint64 time = now();
    // The steps due now leave the list before any runs: a step asks for its next one.
    // In one pass that keeps the order of both: a busy application has hundreds of steps.
    m_firing.clear();
    std::size_t kept = 0;
    for (Entry &entry : m_entries) {
        if (entry.dueNs <= time) {
            m_firing.push_back(std::move(entry));
        } else {
            if (&entry != &m_entries[kept]) {
                m_entries[kept] = std::move(entry);
            }
            ++kept;
        }
    }
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(kept), m_entries.end());
    // By index: a step that runs a nested event loop may fire the clock again, which empties
    // the list under this loop.
    // NOLINTNEXTLINE(modernize-loop-convert): iterators would not survive that.
    for (std::size_t i = 0; i < m_firing.size(); ++i) {
        // Moved out first: the step may schedule its owner again or cancel others.
        if (m_firing[i].owner) {
            const std::function<void()> step = std::move(m_firing[i].step);
            step();
        }
    }
    m_firing.clear();
    arm();
}
