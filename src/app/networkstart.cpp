// The network module: QtNetwork behind `NetworkModule`, loaded by quorbel when the first
// request is made. It only turns a `NetworkModule::Request` into a network reply and reports
// the outcome once.
#include "platform/networkmodule.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace {

QNetworkAccessManager *manager() {
    // One for the process, made with the first request; it goes with the application object.
    static QPointer<QNetworkAccessManager> shared;
    // The QPointer clears itself when the application object deletes the manager, so a later call
    // makes a new one instead of using a dangling pointer.
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return shared;
}

// A property that was never set reads as false, so a fresh reply counts as not ended.
bool ended(const QObject *reply) {
    return reply->property("quorbelEnded").toBool();
}

} // namespace

extern "C" Q_DECL_EXPORT QObject *quorbelNetworkStart(const NetworkModule::Request &request,
                                                      NetworkModule::Finished finished) {
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    // Qt counts this time between transferred bytes, not over the whole exchange; running out
    // aborts the reply, which is reported as failed. Zero or less sets no timeout.
    if (request.transferTimeoutMs > 0) {
        networkRequest.setTransferTimeout(request.transferTimeoutMs);
    }
    // With a callback, Qt holds each redirect until redirectAllowed is emitted; without one it
    // follows redirects itself, except from https to http.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.allowRedirect ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                      : QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = request.body ? manager()->post(networkRequest, *request.body)
                                        : manager()->get(networkRequest);
    // Whatever ends the exchange first reports, and only that.
    auto report = std::make_shared<NetworkModule::Finished>(std::move(finished));
    const auto finish = [reply, report](NetworkModule::Outcome outcome, const QByteArray &body) {
        if (!*report || ended(reply)) {
            return;
        }
        // The shared callback is emptied before it is called, so a signal arriving during the call
        // finds nothing left to report.
        const NetworkModule::Finished call = std::exchange(*report, nullptr);
        call(outcome, body);
    };
    // The outcome is reported before the abort because abort() makes the reply emit finished with
    // an error, which would otherwise be reported as failed.
    const auto stop = [reply, finish](NetworkModule::Outcome outcome) {
        finish(outcome, {});
        if (!ended(reply)) {
            reply->setProperty("quorbelEnded", true);
            reply->abort();
        }
    };
    if (request.allowRedirect) {
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [reply, stop, allow = request.allowRedirect](const QUrl &target) {
                             if (allow(target)) {
                                 emit reply->redirectAllowed();
                             } else {
                                 stop(NetworkModule::Outcome::redirectRefused);
                             }
                         });
    }
    // A negative maximum means no limit. The handlers copy the limit and the redirect callback, as
    // the request is only borrowed for this call.
    if (request.maximumBytes >= 0) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [stop, limit = request.maximumBytes](qint64 received, qint64) {
                             if (received > limit) {
                                 stop(NetworkModule::Outcome::tooLarge);
                             }
                         });
    }
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, finish, limit = request.maximumBytes] {
            if (reply->error() != QNetworkReply::NoError) {
                finish(NetworkModule::Outcome::failed, {});
                return;
            }
            // One byte beyond the limit is enough to tell: with a limit of 100, a body of 100
            // bytes is ok, while a longer one reads as 101 and is too large.
            const QByteArray body = limit >= 0 ? reply->read(limit + 1) : reply->readAll();
            finish(limit >= 0 && body.size() > limit ? NetworkModule::Outcome::tooLarge
                                                     : NetworkModule::Outcome::ok,
                   body);
        });
    return reply;
}
