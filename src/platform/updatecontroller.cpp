#include "platform/updatecontroller.h"

#include "platform/settingtext.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

namespace {

const QString feedUrlKey = QStringLiteral("updates/feedUrl");

UpdateController::Result failure(const char *key) {
    UpdateController::Result result;
    result.status = UpdateController::Status::Failed;
    result.errorKey = QString::fromLatin1(key);
    return result;
}

std::optional<QVersionNumber> strictVersion(const QString &text) {
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    if (version.isNull() || suffix != text.size()) {
        return std::nullopt;
    }
    return version;
}

} // namespace

UpdateController::UpdateController(const QString &currentVersion, QObject *parent)
    : QObject(parent)
    , m_current(QVersionNumber::fromString(currentVersion)) {}

UpdateController::~UpdateController() {
    if (m_reply != nullptr) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QUrl UpdateController::feedUrl() const {
    if (m_feedUrl) {
        return *m_feedUrl;
    }
    return feedUrlFromSettings(QSettings(QStringLiteral("quorbel"), QStringLiteral("quorbel")));
}

void UpdateController::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    emit canCheckForUpdatesChanged(canCheckForUpdates());
}

QUrl UpdateController::feedUrlFromSettings(const QSettings &settings) {
    return QUrl(SettingText::read(settings, feedUrlKey));
}

bool UpdateController::isAllowedFeedUrl(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    // A test or a local mirror can serve the feed without certificates; nothing else may.
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

UpdateController::Result UpdateController::parseFeed(const QByteArray &body,
                                                     const QVersionNumber &current) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return failure("UpdateFeedMalformed");
    }
    const QJsonObject object = document.object();
    const QJsonValue versionValue = object.value(QStringLiteral("version"));
    const QJsonValue urlValue = object.value(QStringLiteral("url"));
    if (!versionValue.isString() || !urlValue.isString()) {
        return failure("UpdateFeedMalformed");
    }
    const auto version = strictVersion(versionValue.toString().trimmed());
    const QUrl page(urlValue.toString().trimmed(), QUrl::StrictMode);
    // The page is handed to the browser, so only a web page may come from the feed.
    if (!version || !page.isValid() || page.scheme().toLower() != QLatin1String("https") ||
        page.host().isEmpty()) {
        return failure("UpdateFeedMalformed");
    }
    Result result;
    result.version = version->toString();
    // "1.5.0.0" is the same release as "1.5.0"; trailing zeros must not announce an update.
    if (version->normalized() > current.normalized()) {
        result.status = Status::UpdateAvailable;
        result.page = page;
    } else {
        result.status = Status::UpToDate;
    }
    return result;
}

void UpdateController::checkForUpdates() {
    if (!canCheckForUpdates()) {
        return;
    }
    const QUrl url = feedUrl();
    if (url.isEmpty()) {
        // Report on a later turn, as a fetched feed would, so callers see one order of events.
        QTimer::singleShot(0, this, [this] { emit checkFinished(Result{}); });
        return;
    }
    if (!isAllowedFeedUrl(url)) {
        QTimer::singleShot(0, this, [this] { emit checkFinished(failure("UpdateFeedInsecure")); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // Made at the first check, not with the controller: start-up has no use for it.
    if (m_network == nullptr) {
        m_network = new QNetworkAccessManager(this);
    }
    QNetworkReply *reply = m_network->get(request);
    setChecking(reply);

    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (isAllowedFeedUrl(target)) {
            emit reply->redirectAllowed();
        } else {
            reply->disconnect(this);
            reply->abort();
            finish(failure("UpdateFeedInsecure"));
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > maximumFeedSize) {
            reply->disconnect(this);
            reply->abort();
            finish(failure("UpdateFeedMalformed"));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply->error() != QNetworkReply::NoError) {
            finish(failure("UpdateFeedUnreachable"));
            return;
        }
        finish(parseFeed(reply->read(maximumFeedSize + 1), m_current));
    });
}

void UpdateController::setChecking(QNetworkReply *reply) {
    if (m_reply != nullptr) {
        m_reply->deleteLater();
    }
    const bool before = canCheckForUpdates();
    m_reply = reply;
    if (before != canCheckForUpdates()) {
        emit canCheckForUpdatesChanged(canCheckForUpdates());
    }
}

void UpdateController::finish(const Result &result) {
    setChecking(nullptr);
    emit checkFinished(result);
}
