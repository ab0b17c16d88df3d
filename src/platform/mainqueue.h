#pragma once

#include <chrono>
#include <functional>

class QObject;

/// The GUI thread's FIFO of work items. Any thread may post; items run on the GUI thread in
/// exactly the order they were posted. One queued wake-up drains everything posted so far, so
/// an item per log line stays cheap; a drain that takes longer than one slice lets the event
/// loop handle input and painting before it goes on. Lives as long as the application object.
class MainQueue final {
public:
    using Item = std::function<void()>;

    /// The longest a drain runs before it gives way to the event loop (it finishes the item
    /// it is running).
    static constexpr std::chrono::milliseconds kSlice{8};

    /// Appends an item; it runs on the GUI thread after every item posted before it.
    static void post(Item item);
    /// As `post`, for an item that belongs to `context` (a GUI-thread object): the item is
    /// dropped, not run, when `context` is gone by its turn.
    static void post(QObject *context, Item item);
    /// Runs an item on the GUI thread once at least `ms` milliseconds have passed.
    static void after(int ms, Item item);
    /// As `after`, dropped when `context` is gone before the time is up.
    static void after(QObject *context, int ms, Item item);
    /// Runs every item posted so far on the calling (GUI) thread, without slices; for tests,
    /// start-up and shutdown. Whether there was anything to run.
    static bool runPending();

    MainQueue() = delete;
};
