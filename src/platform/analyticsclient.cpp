/*
 * Turns usage events into single JSON requests, with no queue and no retry. `start` keeps a
 * configuration only if it is valid; `track` builds each request from the kept one, and `send`
 * hands it to the replaceable transport or, without one, to the network module. Events tracked
 * before a successful start are dropped, not held for later.
 */
#include "platform/analyticsclient.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QUuid>

#include <memory>

// A UUID in braces has 38 characters, so the size check admits just the bare dashed form.
bool AnalyticsClient::Configuration::isValid() const {
    // Only HTTPS: the secret travels in a header and must not cross the network in clear.
    return appSecret.size() == 36 && !QUuid::fromString(appSecret).isNull() && endpoint.isValid() &&
           endpoint.scheme() == QLatin1String("https") && !endpoint.host().isEmpty();
}

AnalyticsClient::AnalyticsClient(QObject *parent)
    : QObject(parent) {}

AnalyticsClient &AnalyticsClient::shared() {
    // Never deleted, so no destructor runs during exit.
    static AnalyticsClient *instance = new AnalyticsClient;
    return *instance;
}

AnalyticsClient::Configuration
AnalyticsClient::configuration(const QProcessEnvironment &environment, const QSettings &settings) {
    Configuration result;
    result.appSecret = environment.value(QStringLiteral("QUORBEL_ANALYTICS_SECRET"));
    if (result.appSecret.isEmpty()) {
        result.appSecret = settings.value(QStringLiteral("analytics/appSecret")).toString();
    }
    QString endpoint = environment.value(QStringLiteral("QUORBEL_ANALYTICS_ENDPOINT"));
    if (endpoint.isEmpty()) {
        endpoint = settings.value(QStringLiteral("analytics/endpoint")).toString();
    }
    // Strict parsing makes a malformed address an invalid URL instead of repairing it, so
    // `isValid` then refuses it.
    result.endpoint = QUrl(endpoint, QUrl::StrictMode);
    return result;
}

bool AnalyticsClient::start(const Configuration &configuration) {
    m_active = configuration.isValid();
    // A failed start also discards the configuration of an earlier successful one.
    m_configuration = m_active ? configuration : Configuration{};
    return m_active;
}

// The transport stays set and serves the next start as well.
void AnalyticsClient::stop() {
    m_active = false;
    m_configuration = {};
}

void AnalyticsClient::setTransport(Transport transport) {
    m_transport = std::move(transport);
}

void AnalyticsClient::track(const QString &name, const QMap<QString, QString> &properties) {
    if (!m_active) {
        return;
    }
    QJsonObject props;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        props.insert(it.key(), it.value());
    }
    QJsonObject event{
        {QStringLiteral("name"), name},
        {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    if (!properties.isEmpty()) {
        event.insert(QStringLiteral("properties"), props);
    }
    NetworkModule::Request request;
    request.url = m_configuration.endpoint;
    request.headers = {{"Content-Type", "application/json"},
                       {"App-Secret", m_configuration.appSecret.toLatin1()}};
    request.body = QJsonDocument(event).toJson(QJsonDocument::Compact);
    send(request);
}

void AnalyticsClient::send(const NetworkModule::Request &request) {
    if (m_transport) {
        m_transport(request);
        return;
    }
    // Failures are the service's concern: the answer is dropped unread, and the exchange goes
    // once it is over (always on a later turn, so the pointer is set by then).
    auto exchange = std::make_shared<QPointer<QObject>>();
    *exchange =
        NetworkModule::start(request, [exchange](NetworkModule::Outcome, const QByteArray &) {
            // The callback has to exist before `start` returns the exchange it deletes, hence the
            // shared pointer filled in afterwards. It reads null if the exchange has already been
            // destroyed.
            if (*exchange) {
                (*exchange)->deleteLater();
            }
        });
}
