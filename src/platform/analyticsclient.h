#pragma once

#include "platform/networkmodule.h"

#include <QMap>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <functional>

class QSettings;

/// Our usage-analytics client: started once at launch with the service's app secret and
/// endpoint, both settings (never in the source, never printed). Silent until started with a
/// valid configuration; then each `track` posts one JSON event over HTTPS. GUI thread only.
class AnalyticsClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnalyticsClient)

public:
    struct Configuration {
        QString appSecret;
        QUrl endpoint;

        /// A secret in the form of a UUID (36 characters) and an https endpoint with a host.
        bool isValid() const;
    };

    /// Sends one prepared request; replaceable for tests.
    using Transport = std::function<void(const NetworkModule::Request &)>;

    static AnalyticsClient &shared();

    /// The configuration from the environment (QUORBEL_ANALYTICS_SECRET,
    /// QUORBEL_ANALYTICS_ENDPOINT), each falling back to the setting "analytics/appSecret" or
    /// "analytics/endpoint".
    static Configuration configuration(const QProcessEnvironment &environment,
                                       const QSettings &settings);

    /// Starts the client; an invalid configuration leaves it silent. Returns whether it runs.
    bool start(const Configuration &configuration);
    /// Back to the silent state; for tests.
    void stop();
    bool isActive() const { return m_active; }

    /// Posts the event `name` with its string properties; does nothing while silent.
    void track(const QString &name, const QMap<QString, QString> &properties = {});

    void setTransport(Transport transport);

private:
    explicit AnalyticsClient(QObject *parent = nullptr);
    void send(const NetworkModule::Request &request);

    Configuration m_configuration;
    bool m_active = false;
    Transport m_transport;
};
