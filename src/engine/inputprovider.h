#pragma once

#include "engine/matchahead.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

/// A log source: runs one child that produces log output and hands every text it yields to
/// its owner, one at a time, on the GUI thread. Owned by one window controller; every call
/// is made on the GUI thread and every callback runs there. An absent callback is skipped.
class InputProvider {
public:
    /// Receives every delivered text, in order.
    using OutputHandler = std::function<void(const QString &text)>;
    /// Receives every delivered text as UTF-8, valid during the call, in order.
    using Utf8OutputHandler = std::function<void(std::string_view text)>;
    /// Receives every delivered text as UTF-8 as Utf8OutputHandler does, with what the
    /// reader thread matched of it ahead, if anything: text `index` of `ahead`, or null.
    using Utf8AheadOutputHandler = std::function<void(
        std::string_view text, const MatchAhead::Outcome *ahead, std::size_t index)>;
    /// Receives the first chunk of the child's standard error (cut to 100 characters + "...").
    using ErrorHandler = std::function<void(const QString &text)>;
    /// Receives the non-zero exit status of a child that ended on its own (or failed to start).
    using TerminationHandler = std::function<void(qint32 status)>;
    /// Called once, a second after run(), when the same child is still running.
    using ConnectedHandler = std::function<void()>;
    /// Called after the texts of one read were handed over, for a receiver that finishes its
    /// work per read rather than per text.
    using DeliveredHandler = std::function<void()>;

    InputProvider() = default;
    InputProvider(const InputProvider &) = delete;
    InputProvider &operator=(const InputProvider &) = delete;
    /// Stops the child (as stop() does); no callback runs once the source is gone.
    virtual ~InputProvider() = default;

    /// Starts the child and its reader; does nothing while running. Returns at once.
    virtual void run() = 0;
    /// Whether every text is one line: the source cuts its stream at the line terminators,
    /// so no text it hands over holds one, and the receiver need not look for them again.
    virtual bool deliversLines() const { return false; }
    /// Asks the child to end (SIGINT, then SIGTERM) and waits for nothing.
    virtual void stop() = 0;
    /// True from run() until stop() or the end of the child.
    virtual bool isRunning() const = 0;

    virtual const OutputHandler &handleOutput() const = 0;
    virtual void setHandleOutput(OutputHandler handler) = 0;
    /// Installs a receiver of the texts in UTF-8 in place of handleOutput, for a receiver that
    /// matches bytes; a source that reads UTF-8 hands its bytes over without making a QString.
    virtual void setHandleOutputUtf8(Utf8OutputHandler handler) {
        if (!handler) {
            setHandleOutput({});
            return;
        }
        setHandleOutput([handler = std::move(handler)](const QString &text) {
            const QByteArray utf8 = text.toUtf8();
            handler(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        });
    }
    /// Installs a receiver of the texts in UTF-8 for a source whose texts are lines: while
    /// the receiver is behind, the reader may match a read ahead with the newest of `latest`.
    /// A source that cannot hands every text over without.
    // NOLINTBEGIN(performance-unnecessary-value-param): the sources that take it keep it.
    virtual void setHandleOutputAhead(Utf8AheadOutputHandler handler,
                                      std::shared_ptr<MatchAhead::Latest> latest) {
        // NOLINTEND(performance-unnecessary-value-param)
        Q_UNUSED(latest);
        if (!handler) {
            setHandleOutputUtf8({});
            return;
        }
        setHandleOutputUtf8(
            [handler = std::move(handler)](std::string_view text) { handler(text, nullptr, 0); });
    }
    virtual const ErrorHandler &handleError() const = 0;
    virtual void setHandleError(ErrorHandler handler) = 0;
    virtual const TerminationHandler &handleTermination() const = 0;
    virtual void setHandleTermination(TerminationHandler handler) = 0;
    virtual const ConnectedHandler &handleConnected() const = 0;
    virtual void setHandleConnected(ConnectedHandler handler) = 0;
    /// A source that delivers texts one at a time may never call it.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the sources that call it keep it.
    virtual void setHandleDelivered(DeliveredHandler) {}
};
