#pragma once

#include "engine/inputprovider.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The child process behind a log source, shared by every source: starts the program with a
/// PATH that begins with quorbel's helper folder, reads its output on a reader thread of its
/// own (split into lines, decoded by the source's decoder there), and delivers texts, the
/// first chunk of standard error, the end of the child and the connected check through
/// MainQueue. Owned by one source; its calls are made on the GUI thread.
class LogProcess final {
public:
    /// Turns one line (with LineSplitter::kPadding readable bytes after it) into the text to
    /// deliver, appended to `text` in UTF-8; false drops the line. Runs on the reader thread.
    using LineDecoder = std::function<bool(std::string_view line, std::string &text)>;
    /// Makes the decoder for one run of the child; called on the GUI thread by run(). Without
    /// a factory, or with an empty decoder, each line is its own text (as appendText makes
    /// it), checked as UTF-8 once per read rather than line by line.
    using DecoderFactory = std::function<LineDecoder()>;

    /// The status reported when the child could not be started at all (as `env` reports a
    /// program it cannot find).
    static constexpr qint32 kLaunchFailedStatus = 127;
    static constexpr int kDefaultConnectedDelayMs = 1000;
    /// The most the reader takes from the pipe at once.
    static constexpr std::size_t kReadChunk = 256 * 1024;
    /// The cap on line bytes read and posted but not yet handled on the GUI thread, with the
    /// room of what a pool thread matches ahead of them (which a read may take past it).
    static constexpr std::size_t kDefaultMaximumInFlight = 4 * 1024 * 1024;

    explicit LogProcess(DecoderFactory decoders);
    LogProcess(const LogProcess &) = delete;
    LogProcess &operator=(const LogProcess &) = delete;
    /// Asks a running child to end; nothing is delivered afterwards.
    ~LogProcess();

    /// The program to start; "/usr/bin/env" unless changed.
    void setProgram(const QString &path);
    /// How long after run() the connected check comes.
    void setConnectedDelay(int milliseconds);
    /// The cap on bytes in flight for the next run(); at the cap the reader stops reading
    /// until the GUI thread has handled what it posted, so the child waits and nothing is
    /// dropped. A child that was asked to stop, or a source that is gone, never waits.
    void setMaximumInFlight(std::size_t bytes);
    /// The most bytes that were in flight at once in the latest run; for tests.
    std::size_t largestInFlight() const;

    /// Starts the program with these arguments on fresh pipes; does nothing while running.
    void run(const QStringList &arguments);
    /// Starts nothing: reports `reason` to handleError and an end with kLaunchFailedStatus to
    /// handleTermination, later and as a child that could not be started would; does nothing
    /// while running. For a source that finds out before starting that it must not.
    void refuse(const QString &reason);
    void stop();
    bool isRunning() const;
    /// The id of the current child, or 0; for tests.
    qint64 processId() const;

    const InputProvider::OutputHandler &handleOutput() const;
    void setHandleOutput(InputProvider::OutputHandler handler);
    /// Replaces handleOutput: the texts as UTF-8, straight from the reader's buffer.
    void setHandleOutputUtf8(InputProvider::Utf8OutputHandler handler);
    /// Replaces both: the texts as UTF-8, a read matched ahead on the reader thread with the
    /// newest of `latest` while the GUI thread has half the in-flight bytes or more of earlier
    /// reads still to handle. For texts that are lines (no decoder).
    void setHandleOutputAhead(InputProvider::Utf8AheadOutputHandler handler,
                              std::shared_ptr<MatchAhead::Latest> latest);
    void setHandleDelivered(InputProvider::DeliveredHandler handler);
    const InputProvider::ErrorHandler &handleError() const;
    void setHandleError(InputProvider::ErrorHandler handler);
    const InputProvider::TerminationHandler &handleTermination() const;
    void setHandleTermination(InputProvider::TerminationHandler handler);
    const InputProvider::ConnectedHandler &handleConnected() const;
    void setHandleConnected(InputProvider::ConnectedHandler handler);

    /// The first chunk of standard error as handed to handleError: cut to its first 100
    /// characters followed by "..." when it is longer than that.
    static QString errorText(std::string_view bytes);
    /// Bytes that are valid UTF-8 as text; others as "<" + byte count + " of non-utf8 data>".
    static QString decodeText(std::string_view bytes);
    /// The same, appended to `text` in UTF-8.
    static void appendText(std::string_view bytes, std::string &text);

    struct State;
    struct Session;

private:
    /// A new current session, or none while one runs.
    std::shared_ptr<Session> beginSession();
    std::shared_ptr<State> m_state;
};
