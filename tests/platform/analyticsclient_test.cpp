/*
 * Checks which analytics configurations count as valid, where they are read from and what a
 * tracked event looks like when it is sent. The client is one shared object, so each test that
 * sends puts its own transport in place of the network, and cleanup() stops the client and takes
 * the transport out again.
 */
#include "platform/analyticsclient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString secret = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
}

class AnalyticsClientTest final : public QObject {
    Q_OBJECT

private slots:
    // The transports capture local variables by reference. Those are gone once a test returns, so
    // the transport must not stay in the shared client for the next test.
    void cleanup() {
        AnalyticsClient::shared().stop();
        AnalyticsClient::shared().setTransport({});
    }

    // Qt Test pairs this table with configurationValidity() by the _data suffix and runs that test
    // once for each row.
    void configurationValidity_data() {
        QTest::addColumn<QString>("appSecret");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("valid");
        QTest::newRow("https with uuid") << secret << "https://events.example/e" << true;
        QTest::newRow("plain http refused") << secret << "http://events.example/e" << false;
        QTest::newRow("no endpoint") << secret << "" << false;
        QTest::newRow("no secret") << ""
                                   << "https://events.example/e" << false;
        QTest::newRow("secret not a uuid") << "not-a-uuid-but-36-characters-long!!"
                                           << "https://events.example/e" << false;
        // QUuid also reads the form with braces, so a check that only tried to parse the secret
        // would let this row through.
        QTest::newRow("uuid with braces") << "{" + secret + "}"
                                          << "https://events.example/e" << false;
    }

    void configurationValidity() {
        QFETCH(QString, appSecret);
        QFETCH(QString, endpoint);
        QFETCH(bool, valid);
        QCOMPARE(AnalyticsClient::Configuration({appSecret, QUrl(endpoint)}).isValid(), valid);
    }

    void silentWhenUnconfigured() {
        int sent = 0;
        // Set before start(), so an event sent by mistake is counted here.
        AnalyticsClient::shared().setTransport([&](const NetworkModule::Request &) { ++sent; });
        QVERIFY(!AnalyticsClient::shared().start({}));
        AnalyticsClient::shared().track("convertToRegex");
        QCOMPARE(sent, 0);
    }

    // The request is read straight after track() without running events, so the transport has to
    // be called within track() itself.
    void postsEventWithSecretInHeader() {
        NetworkModule::Request request;
        AnalyticsClient::shared().setTransport(
            [&](const NetworkModule::Request &r) { request = r; });
        QVERIFY(AnalyticsClient::shared().start({secret, QUrl("https://events.example/e")}));
        AnalyticsClient::shared().track("knowledgeBase", {{"file", "toc.md"}});
        QCOMPARE(request.url, QUrl("https://events.example/e"));
        QVERIFY(request.body.has_value());
        const QByteArray body = request.body.value_or(QByteArray());
        // Names are compared exactly, including case. A header that is absent gives an empty
        // array, which fails the comparisons below.
        const auto header = [&](const QByteArray &name) {
            for (const auto &[key, value] : request.headers) {
                if (key == name) {
                    return value;
                }
            }
            return QByteArray();
        };
        QCOMPARE(header("App-Secret"), secret.toLatin1());
        QCOMPARE(header("Content-Type"), QByteArray("application/json"));
        // The secret belongs in the header alone, neither in the body nor in the address.
        QVERIFY(!body.contains(secret.toLatin1()));
        QVERIFY(!request.url.toString().contains(secret));
        const QJsonObject event = QJsonDocument::fromJson(body).object();
        QCOMPARE(event.value("name").toString(), "knowledgeBase");
        QCOMPARE(event.value("properties").toObject().value("file").toString(), "toc.md");
    }

    void configurationFromEnvironmentThenSetting() {
        QTemporaryDir dir;
        // An INI file in the temporary folder keeps the user's own settings out of the test.
        QSettings settings(dir.filePath("q.conf"), QSettings::IniFormat);
        settings.setValue("analytics/appSecret", secret);
        settings.setValue("analytics/endpoint", "https://from.settings/e");
        // Starts empty and does not inherit the variables of the running process, so the first
        // result can come only from the settings.
        QProcessEnvironment env;
        auto config = AnalyticsClient::configuration(env, settings);
        QCOMPARE(config.appSecret, secret);
        QCOMPARE(config.endpoint, QUrl("https://from.settings/e"));
        // With both sources set the environment wins over the stored endpoint.
        env.insert("QUORBEL_ANALYTICS_ENDPOINT", "https://from.env/e");
        config = AnalyticsClient::configuration(env, settings);
        QCOMPARE(config.endpoint, QUrl("https://from.env/e"));
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(AnalyticsClientTest)
#include "analyticsclient_test.moc"
