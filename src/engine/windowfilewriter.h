#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

/// The save worker of the window files: writes layouts that the GUI thread has encoded, one at
/// a time and in the order they were submitted, on a thread of its own, each atomically (a
/// reader never sees half a file). Shared by every window; lives until the program ends.
class WindowFileWriter final {
public:
    struct Job {
        /// The watched name; the file is the window file of this name.
        QString processName;
        QByteArray bytes;
        /// Move the file now in place aside first (it could not be read), and write nothing
        /// when that fails, so the unread file is never overwritten.
        bool moveAsideFirst = false;
        /// Run on the GUI thread, through the main queue, when the write failed.
        std::function<void()> onFailure;
    };

    /// Queues the write and returns at once.
    static void submit(Job job);
    /// Waits until every submitted write has finished (at quit); false when `msecs` ran out.
    static bool waitForDone(int msecs = -1);
    /// Runs one job on the calling thread; what the worker does with each.
    static bool write(const Job &job);
    /// How many files the worker has written since the program started.
    static int writeCount();

    WindowFileWriter() = delete;
};
