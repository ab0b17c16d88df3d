/*
 * Reads a file on a background thread and hands its lines to the GUI thread as queued items, which
 * call the handlers held in a shared state. The reader raises a count before it posts and each
 * item lowers it on arrival, which bounds the backlog. Items also check that their run is still
 * the current one, so stopping need not empty the queue. One reader must be joined before the next
 * starts.
 */
#include "engine/replayinputprovider.h"

// The connected check's timer has no context object: the provider is no QObject, and the
// shared state it captures is the guard.
// clazy:excludeall=connect-3arg-lambda

#include "platform/mainqueue.h"

#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <mutex>

// Shared by the provider, its reader thread and every item it posted. The callbacks and
// `alive` are touched on the GUI thread only; a posted item that finds the provider gone
// does nothing.
struct ReplayInputProvider::State {
    OutputHandler output;
    ErrorHandler error;
    TerminationHandler termination;
    ConnectedHandler connected;
    std::function<void()> finished;
    bool alive = true;
    bool running = false;
    int generation = 0;

    std::atomic<bool> cancel = false;
    std::mutex mutex;
    std::condition_variable roomFreed;
    // Counts lines across runs and is not reset: items left over from a stopped run still subtract
    // their own share when they arrive.
    std::atomic<int> inFlight = 0;
    int maximumInFlight = 1;
    bool readerWaiting = false;

    // Wakes a waiting reader only once half the backlog is gone, so a fast reader costs the GUI
    // thread one wake-up per many lines, not one per line.
    void delivered(int lines) {
        if ((inFlight -= lines) > maximumInFlight / 2) {
            return;
        }
        // The reader holds this mutex from setting readerWaiting until it sleeps, so either the
        // flag is seen here or the reader has yet to test the count, already lowered.
        std::lock_guard lock(mutex);
        if (readerWaiting) {
            roomFreed.notify_one();
        }
    }

    void waitForRoom() {
        // Tested before the new lines are added, so a batch can pass the maximum: at 999 of 1000,
        // 100 more lines make it 1099.
        if (inFlight < maximumInFlight) {
            return;
        }
        std::unique_lock lock(mutex);
        readerWaiting = true;
        roomFreed.wait(lock, [this] { return inFlight <= maximumInFlight / 2 || cancel; });
        readerWaiting = false;
    }
};

ReplayInputProvider::ReplayInputProvider(QString path)
    : m_path(std::move(path))
    , m_state(std::make_shared<State>()) {}

ReplayInputProvider::~ReplayInputProvider() {
    m_state->alive = false;
    m_state->running = false;
    join();
}

void ReplayInputProvider::setFinished(std::function<void()> finished) {
    m_state->finished = std::move(finished);
}

void ReplayInputProvider::join() {
    m_state->cancel = true;
    {
        // Taking the mutex keeps the notification from falling between the reader's test of cancel
        // and its sleep, where it would be lost.
        std::lock_guard lock(m_state->mutex);
        m_state->roomFreed.notify_all();
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
    // Reset only once no reader is left; the next one would quit at once if it stayed set.
    m_state->cancel = false;
}

void ReplayInputProvider::run() {
    if (m_state->running) {
        return;
    }
    // A reader that ended by itself or was stopped is still joinable, and assigning over a
    // joinable std::thread terminates the program.
    join();
    ++m_runCount;
    m_state->running = true;
    // Tells runs apart where `running` cannot: after stop() and run() it is true again, but items
    // of generation 1 then meet 2 and are dropped.
    const int generation = ++m_state->generation;
    if (m_connectedDelay.count() >= 0) {
        QTimer::singleShot(m_connectedDelay, [state = m_state, generation] {
            if (state->alive && state->running && state->generation == generation &&
                state->connected) {
                state->connected();
            }
        });
    }
    m_state->maximumInFlight = std::max(1, m_maximumInFlight);
    m_reader = std::thread([state = m_state, path = m_path.toLocal8Bit(), generation,
                            endStatus = m_endStatus, linesPerItem = std::max(1, m_linesPerItem)] {
        if (std::FILE *file = std::fopen(path.constData(), "rb")) {
            char *buffer = nullptr;
            std::size_t capacity = 0;
            ssize_t length = 0;
            QStringList batch;
            const auto flush = [&] {
                if (batch.isEmpty()) {
                    return;
                }
                state->waitForRoom();
                state->inFlight += int(batch.size());
                MainQueue::post([state, generation, lines = std::exchange(batch, {})] {
                    // Gives the room back before any check, so lines that are dropped free it too.
                    state->delivered(int(lines.size()));
                    for (const QString &text : lines) {
                        // Asked again for each line, as the handler may itself stop the run or
                        // destroy the provider.
                        if (!state->alive || state->generation != generation || !state->running ||
                            !state->output) {
                            return;
                        }
                        state->output(text);
                    }
                });
            };
            while (!state->cancel && (length = ::getline(&buffer, &capacity, file)) >= 0) {
                // "abc\r\n" shrinks from 5 bytes to 3; a line of nothing but terminators becomes
                // empty and is skipped, neither counted nor delivered.
                while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) {
                    --length;
                }
                if (length == 0) {
                    continue;
                }
                if (linesPerItem == 1) {
                    state->waitForRoom();
                    ++state->inFlight;
                    MainQueue::post(
                        [state, generation, text = QString::fromUtf8(buffer, qsizetype(length))] {
                            state->delivered(1);
                            if (state->alive && state->generation == generation && state->running &&
                                state->output) {
                                state->output(text);
                            }
                        });
                    continue;
                }
                batch.append(QString::fromUtf8(buffer, qsizetype(length)));
                if (batch.size() >= linesPerItem) {
                    flush();
                }
            }
            flush();
            std::free(buffer);
            std::fclose(file);
        }
        // Posted behind the lines so that it runs after them, and also when the file could not be
        // opened.
        MainQueue::post([state, generation, endStatus] {
            if (!state->alive || state->generation != generation) {
                return;
            }
            if (state->finished) {
                state->finished();
            }
            if (endStatus && state->running) {
                // Cleared before the handler is called, so that it finds isRunning() false and may
                // start a new run; status 0 ends the run without a call.
                state->running = false;
                if (*endStatus != 0 && state->termination) {
                    state->termination(*endStatus);
                }
            }
        });
    });
}

// Does not wait for the reader, which leaves its loop by itself and is joined by the next run() or
// the destructor.
void ReplayInputProvider::stop() {
    ++m_stopCount;
    m_state->running = false;
    m_state->cancel = true;
    std::lock_guard lock(m_state->mutex);
    m_state->roomFreed.notify_all();
}

bool ReplayInputProvider::isRunning() const {
    return m_state->running;
}

const InputProvider::OutputHandler &ReplayInputProvider::handleOutput() const {
    return m_state->output;
}
void ReplayInputProvider::setHandleOutput(OutputHandler handler) {
    m_state->output = std::move(handler);
}
const InputProvider::ErrorHandler &ReplayInputProvider::handleError() const {
    return m_state->error;
}
void ReplayInputProvider::setHandleError(ErrorHandler handler) {
    m_state->error = std::move(handler);
}
const InputProvider::TerminationHandler &ReplayInputProvider::handleTermination() const {
    return m_state->termination;
}
void ReplayInputProvider::setHandleTermination(TerminationHandler handler) {
    m_state->termination = std::move(handler);
}
const InputProvider::ConnectedHandler &ReplayInputProvider::handleConnected() const {
    return m_state->connected;
}
void ReplayInputProvider::setHandleConnected(ConnectedHandler handler) {
    m_state->connected = std::move(handler);
}
