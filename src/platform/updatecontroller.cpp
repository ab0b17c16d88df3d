/*
 * Looks up a release feed and reports the outcome through checkFinished. checkForUpdates takes the
 * address from feedUrl, refuses one that is not allowed, and starts an exchange whose callback
 * turns the body or the failure into a Result. m_exchange holds the running exchange; setChecking
 * replaces it and announces when canCheckForUpdates changes its answer. Outcomes known before an
 * exchange runs are emitted from a zero timer instead of through finish.
 */
#include "platform/updatecontroller.h"

#include "platform/networkmodule.h"
#include "platform/settingtext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>

#include <arpa/inet.h>
#include <cstring>

namespace {

const QString feedUrlKey = QStringLiteral("updates/feedUrl");

UpdateController::Result failure(const char *key) {
    UpdateController::Result result;
    result.status = UpdateController::Status::Failed;
    result.errorKey = QString::fromLatin1(key);
    return result;
}

// The parser has to consume the whole text: "1.5.0" passes, while "1.5.0-beta" stops at index 5 of
// 10 and gives nullopt.
std::optional<QVersionNumber> strictVersion(const QString &text) {
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    if (version.isNull() || suffix != text.size()) {
        return std::nullopt;
    }
    return version;
}

// 127.0.0.0/8, ::1, or an IPv4 loopback address written as IPv6 (::ffff:127.0.0.1). QUrl has
// already written an IPv4 host in its four-number form and an IPv6 one without brackets.
bool isLoopbackAddress(const QString &host) {
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) != 1) {
        return false;
    }
    static constexpr unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // After this 12-byte prefix, byte 12 is the first number of the embedded IPv4 address.
    if (std::memcmp(v6.s6_addr, mapped, sizeof mapped) == 0) {
        return v6.s6_addr[12] == 127;
    }
    return IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace

// A currentVersion that does not begin with a number becomes the null version, against which a
// feed's 1.0 counts as newer.
UpdateController::UpdateController(const QString &currentVersion, QObject *parent)
    : QObject(parent)
    , m_current(QVersionNumber::fromString(currentVersion)) {}

UpdateController::~UpdateController() {
    // The exchange's callback captures this, so a running exchange is ended before the object
    // goes.
    NetworkModule::end(m_exchange);
}

QUrl UpdateController::feedUrl() const {
    // An address held in m_feedUrl wins over the stored setting, which is otherwise looked up on
    // each call.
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

// Serves both the configured address and, as allowRedirect, the redirects of a running exchange,
// so a change here affects both.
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
    return isLoopbackAddress(host);
}

// With current 1.5.0, version "1.6.0" and an https page give UpdateAvailable, and "1.5.0" gives
// UpToDate. One missing or unusable member fails the whole feed, even when the version is not
// newer.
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
    // The version is filled in for both outcomes, the page only for a newer release.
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
    // Returns without any signal, so a caller must not count on checkFinished for this call.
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
    NetworkModule::Request request;
    request.url = url;
    request.transferTimeoutMs = m_timeoutMs;
    request.allowRedirect = &UpdateController::isAllowedFeedUrl;
    request.maximumBytes = maximumFeedSize;
    // The network module is loaded with the first check: start-up has no use for it.
    QObject *exchange = NetworkModule::start(
        request, [this](NetworkModule::Outcome outcome, const QByteArray &body) {
            switch (outcome) {
            case NetworkModule::Outcome::ok:
                finish(parseFeed(body, m_current));
                return;
            case NetworkModule::Outcome::failed:
                finish(failure("UpdateFeedUnreachable"));
                return;
            case NetworkModule::Outcome::tooLarge:
                finish(failure("UpdateFeedMalformed"));
                return;
            case NetworkModule::Outcome::redirectRefused:
                finish(failure("UpdateFeedInsecure"));
                return;
            }
        });
    // setChecking has not run for this attempt, so the failure is emitted directly.
    if (exchange == nullptr) {
        QTimer::singleShot(0, this,
                           [this] { emit checkFinished(failure("UpdateFeedUnreachable")); });
        return;
    }
    // The callback has to come after start has returned; otherwise finish would clear m_exchange
    // first and this line would store an exchange that is already over.
    setChecking(exchange);
}

void UpdateController::setChecking(QObject *exchange) {
    // finish gets here from the exchange's own callback, so deletion waits for the event loop.
    if (m_exchange != nullptr) {
        m_exchange->deleteLater();
    }
    // Read before m_exchange changes, so the signal goes out only when the answer really differs.
    const bool before = canCheckForUpdates();
    m_exchange = exchange;
    if (before != canCheckForUpdates()) {
        emit canCheckForUpdatesChanged(canCheckForUpdates());
    }
}

void UpdateController::finish(const Result &result) {
    // Cleared before the result is emitted, so a receiver that asks for another check no longer
    // finds this exchange in m_exchange.
    setChecking(nullptr);
    emit checkFinished(result);
}
