#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

class QObject;

/// HTTP through the network module, a library of quorbel's own that holds everything QtNetwork
/// is used for. It is loaded when the first request is made: linked into quorbel, QtNetwork and
/// the libraries it brings would be loaded on every start, before the first window, for the
/// few requests a run makes later, if any. GUI thread.
class NetworkModule final {
public:
    struct Request {
        QUrl url;
        /// A body makes the request a POST, none a GET.
        std::optional<QByteArray> body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        /// The most the transfer may stand still; 0 is Qt's default.
        int transferTimeoutMs = 0;
        /// Asked before each redirect. Without it, a redirect is followed unless it leads from
        /// https to http.
        std::function<bool(const QUrl &)> allowRedirect;
        /// The most the answer's body may hold; -1: no limit.
        qint64 maximumBytes = -1;
    };

    enum class Outcome {
        ok,
        /// Not reached, an HTTP error, or the transfer timed out.
        failed,
        /// The body grew beyond `maximumBytes`.
        tooLarge,
        /// `allowRedirect` refused where the server sent the request.
        redirectRefused,
    };

    /// Called once with the outcome and, with `ok`, the body (at most `maximumBytes`).
    using Finished = std::function<void(Outcome, const QByteArray &body)>;

    /// Starts `request`. The exchange returned is the caller's: `finished` comes on a later
    /// turn unless the exchange is ended first with `end`. Null when the module cannot be
    /// loaded; then `finished` never comes, and the reason is said once on standard error.
    static QObject *start(const Request &request, Finished finished);
    /// Stops `exchange` (from `start`, or null) without its `finished`, and lets it go.
    static void end(QObject *exchange);

    /// The module file: QUORBEL_NETWORK_MODULE when set, else the one installed beside quorbel
    /// (next to the executable, as in the build folder, or in ../lib/quorbel).
    static QStringList candidateFiles();

    /// The name of the function the module exports, a `StartFunction`.
    static constexpr const char *startSymbol = "quorbelNetworkStart";
    using StartFunction = QObject *(*)(const Request &request, Finished finished);
};
