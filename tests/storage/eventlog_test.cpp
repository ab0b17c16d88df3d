/*
 * Checks how events turn into an analytics name, properties and a description, and that tracking
 * one both stores it in the log and hands it to the analytics client. The forwarding test replaces
 * the client's transport with one that collects request bodies in a list, so they can be read back
 * as JSON. The client is shared by the whole process, so a test puts it into the state it needs
 * first.
 */
#include "platform/analyticsclient.h"
#include "storage/eventlog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Kind = EventLog::Event::Kind;
// Lets the data table store a Kind in a column and fetch it back, which QTest does through the
// meta-type system.
Q_DECLARE_METATYPE(EventLog::Event::Kind)

class EventLogTest final : public QObject {
    Q_OBJECT

private slots:
    void kinds_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QString>("description");

        QTest::newRow("onboarding finished") << Kind::onboardingFinished() << "onboardingFinished"
                                             << "{}"
                                             << "onboardingFinished";
        QTest::newRow("convert to regex") << Kind::convertToRegex() << "convertToRegex"
                                          << "{}"
                                          << "convertToRegex";
        QTest::newRow("knowledge base") << Kind::knowledgeBase("toc.md") << "knowledgeBase"
                                        << "{\"file\":\"toc.md\"}"
                                        << "knowledgeBase([\"file\": \"toc.md\"])";
        // The groups travel as one string that looks like a list, not as a JSON array, so the JSON
        // around them escapes their quotes. The name is the same as for the plain finished event;
        // the properties alone tell the two apart.
        QTest::newRow("capture groups")
            << Kind::onboardingCaptureGroups({"colon-pair", "variable"}) << "onboardingFinished"
            << "{\"groups\":\"[\\\"colon-pair\\\", \\\"variable\\\"]\"}"
            << "onboardingFinished([\"groups\": \"[\\\"colon-pair\\\", \\\"variable\\\"]\"])";
        QTest::newRow("new process") << Kind::newProcess() << "newProcess"
                                     << "{}"
                                     << "newProcess";
    }

    void kinds() {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, properties);
        QFETCH(QString, description);
        QCOMPARE(kind.analyticsName(), name);
        QJsonObject props;
        // Copied into a JSON object so that the properties compare as one compact string; an empty
        // map gives {}.
        const auto map = kind.analyticsProperties();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            props.insert(it.key(), it.value());
        }
        QCOMPARE(QString::fromUtf8(QJsonDocument(props).toJson(QJsonDocument::Compact)),
                 properties);
        QCOMPARE(kind.description(), description);
    }

    void trackRecordsAndForwards() {
        QList<QByteArray> bodies;
        // Set before start, so that requests go to the list from the beginning. A request without
        // a body is kept as an empty entry and still counts.
        AnalyticsClient::shared().setTransport([&](const NetworkModule::Request &request) {
            bodies.append(request.body.value_or(""));
        });
        AnalyticsClient::shared().start(
            {"0f8fad5b-d9cb-469f-a165-70867728950e", QUrl("https://events.example/track")});
        EventLog log;
        log.track(Kind::convertToRegex());
        log.track(Kind::convertToRegex());
        log.track(Kind::knowledgeBase("default.md"));
        QCOMPARE(log.log().size(), 3);
        // Compared without waiting: track has handed over its request by the time it returns, one
        // request for one event, and start has added none of its own.
        QCOMPARE(bodies.size(), 3);
        const QJsonObject last = QJsonDocument::fromJson(bodies.last()).object();
        QCOMPARE(last.value("name").toString(), "knowledgeBase");
        QCOMPARE(last.value("properties").toObject().value("file").toString(), "default.md");
        const QJsonArray stored = log.toJson().value("log").toArray();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(0).toObject().value("kind").toString(), "convertToRegex");
        // The transport writes to a local list by reference, so it must come off the shared client
        // before this function returns.
        AnalyticsClient::shared().stop();
        AnalyticsClient::shared().setTransport({});
    }

    void silentClientStillRecords() {
        // Stopping first makes the test independent of the one before; a stopped client must not
        // keep an event out of the log.
        AnalyticsClient::shared().stop();
        EventLog log;
        log.track(Kind::onboardingFinished());
        QCOMPARE(log.log().size(), 1);
    }
};

QTEST_GUILESS_MAIN(EventLogTest)
#include "eventlog_test.moc"
