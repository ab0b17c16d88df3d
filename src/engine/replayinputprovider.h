#pragma once

#include "engine/inputprovider.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

/// A log source that replays the lines of a file as a real source delivers them: a reader
/// thread splits the file into lines and posts each one, in order, to the main queue. For
/// tests and benchmarks. Owned by one window controller; called on the GUI thread, where every
/// callback runs.
class ReplayInputProvider final : public InputProvider {
public:
    explicit ReplayInputProvider(QString path);
    ~ReplayInputProvider() override;

    /// After the last line, keep running as a followed file does (nullopt, the default) or end
    /// with this exit status (a non-zero one is reported through handleTermination).
    void setEndStatus(std::optional<qint32> status) { m_endStatus = status; }
    /// The delay after run() after which handleConnected is called, when still running.
    void setConnectedDelay(std::chrono::milliseconds delay) { m_connectedDelay = delay; }
    /// The reader waits while this many lines are posted but not yet delivered, so a replay of
    /// a large file does not queue all of it at once.
    void setMaximumInFlight(int lines) { m_maximumInFlight = lines; }
    /// Lines per main-queue item: 1 (the default) posts each line on its own, as the log
    /// sources do; more hands a run of lines over in one item, in the same order.
    void setLinesPerItem(int lines) { m_linesPerItem = lines; }
    /// Called on the GUI thread once the last line of a run has been delivered.
    void setFinished(std::function<void()> finished);

    /// How many times run() started a replay, and stop() was called.
    int runCount() const { return m_runCount; }
    int stopCount() const { return m_stopCount; }

    void run() override;
    void stop() override;
    bool isRunning() const override;

    const OutputHandler &handleOutput() const override;
    void setHandleOutput(OutputHandler handler) override;
    const ErrorHandler &handleError() const override;
    void setHandleError(ErrorHandler handler) override;
    const TerminationHandler &handleTermination() const override;
    void setHandleTermination(TerminationHandler handler) override;
    const ConnectedHandler &handleConnected() const override;
    void setHandleConnected(ConnectedHandler handler) override;

private:
    struct State;
    void join();

    QString m_path;
    std::optional<qint32> m_endStatus;
    std::chrono::milliseconds m_connectedDelay{1000};
    int m_maximumInFlight = 1 << 16;
    int m_linesPerItem = 1;
    int m_runCount = 0;
    int m_stopCount = 0;
    std::shared_ptr<State> m_state;
    std::thread m_reader;
};
