/*
 * Turns tracked events into JSON POST requests, but only while a valid configuration is active.
 * The caller reads a configuration, passes it to start, and may then call track, which builds the
 * request and hands it to send. There it goes to the injected transport if one is set, otherwise
 * to a network manager.
 */
#include "platform/analyticsclient.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QUuid>

// QUuid also parses the 38-character form in braces; the length check admits only the bare
// 36-character one.
bool AnalyticsClient::Configuration::isValid() const {
    // Only HTTPS: the secret travels in a header and must not cross the network in clear.
    return appSecret.size() == 36 && !QUuid::fromString(appSecret).isNull() && endpoint.isValid() &&
           endpoint.scheme() == QLatin1String("https") && !endpoint.host().isEmpty();
}

AnalyticsClient::AnalyticsClient(QObject *parent)
    : QObject(parent) {}

AnalyticsClient &AnalyticsClient::shared() {
    static AnalyticsClient *instance = new AnalyticsClient;
    return *instance;
}

AnalyticsClient::Configuration
AnalyticsClient::configuration(const QProcessEnvironment &environment, const QSettings &settings) {
    Configuration result;
    result.appSecret = environment.value(QStringLiteral("QUORBEL_ANALYTICS_SECRET"));
    // An empty variable counts as unset, and secret and endpoint fall back separately, so one may
    // come from each place.
    if (result.appSecret.isEmpty()) {
        result.appSecret = settings.value(QStringLiteral("analytics/appSecret")).toString();
    }
    QString endpoint = environment.value(QStringLiteral("QUORBEL_ANALYTICS_ENDPOINT"));
    if (endpoint.isEmpty()) {
        endpoint = settings.value(QStringLiteral("analytics/endpoint")).toString();
    }
    // Strict parsing leaves a malformed address invalid instead of repairing it, so start then
    // refuses it.
    result.endpoint = QUrl(endpoint, QUrl::StrictMode);
    return result;
}

bool AnalyticsClient::start(const Configuration &configuration) {
    m_active = configuration.isValid();
    // A failed start also wipes an earlier configuration, so a running client falls silent.
    m_configuration = m_active ? configuration : Configuration{};
    return m_active;
}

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
    QNetworkRequest request(m_configuration.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("App-Secret", m_configuration.appSecret.toLatin1());
    // Redirects are followed except from HTTPS to HTTP, which would expose the secret header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    send(request, QJsonDocument(event).toJson(QJsonDocument::Compact));
}

void AnalyticsClient::send(const QNetworkRequest &request, const QByteArray &body) {
    if (m_transport) {
        m_transport(request, body);
        return;
    }
    // Created on the first real send, so a client with a transport set needs no manager.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
    }
    // Failures are the service's concern: the reply is dropped unread.
    QNetworkReply *reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
