/*
 * Drives the network module, the update check and the analytics client from one thread and checks
 * what a request's callback is told. A test builds a request, passes it to NetworkModule::start
 * with a callback that writes into a local record, then spins the event loop until the record
 * changes. The canned server lives on that same loop, so blocking the thread would stall its
 * answer. The order of the slots matters: the first one needs the module still unloaded, and
 * restores the path that the later ones load it from.
 */
#include "platform/analyticsclient.h"
#include "platform/networkmodule.h"
#include "platform/updatecontroller.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

namespace {

/// Takes one HTTP request on 127.0.0.1 and answers it with a canned response.
class OneShotServer final : public QObject {
public:
    explicit OneShotServer(QByteArray response)
        : m_response(std::move(response)) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several reads, so the bytes are gathered and the
                    // whole is checked again each time.
                    m_request += socket->readAll();
                    const qsizetype end = m_request.indexOf("\r\n\r\n");
                    // The request is complete once the blank line, its 4 bytes and the announced
                    // body are there. With the blank line at offset 100 and a body of 12 bytes,
                    // nothing is sent before 116 bytes have come in.
                    if (end < 0 || m_request.size() < end + 4 + contentLength()) {
                        return;
                    }
                    socket->write(m_response);
                    // Closes only after the pending response bytes are written, so the answer is
                    // not cut off.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Port 0 lets the system pick a free port, so url() is only useful after this has succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/e"_qs.arg(m_server.serverPort())); }
    const QByteArray &request() const { return m_request; }

private:
    qsizetype contentLength() const {
        // The leading line break ties the match to the start of a header line, and case is ignored
        // because header names have none. A request without the header, such as one with no body,
        // counts as length 0.
        static const QRegularExpression header(u"(?i)\r\ncontent-length: *(\\d+)"_qs);
        const auto match = header.match(QString::fromLatin1(m_request));
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    }

    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

QByteArray ok(const QByteArray &body) {
    // The length is taken from the body itself: ok("answer") announces 6 bytes.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

struct Reported {
    int calls = 0;
    // Starts as failed, so a test that expects ok cannot pass on the initial value.
    NetworkModule::Outcome outcome = NetworkModule::Outcome::failed;
    QByteArray body;
};

// The callback keeps only the pointer, so the record must outlive the exchange. Counting the calls
// is what lets a test notice a second report, which the outcome alone would hide.
NetworkModule::Finished recordInto(Reported *reported) {
    return [reported](NetworkModule::Outcome outcome, const QByteArray &body) {
        ++reported->calls;
        reported->outcome = outcome;
        reported->body = body;
    };
}

} // namespace

// Lets the spied signal argument be read back from a QVariant with value(). It has to stand at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(UpdateController::Result)

// quorbel loads QtNetwork only through its network module, when the first request is made. The
// build hands the tests the module's file in QUORBEL_NETWORK_MODULE.
class NetworkModuleTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qRegisterMetaType<UpdateController::Result>();
        // Kept in a member because the next test overwrites the variable and must be able to put
        // it back.
        m_module = qEnvironmentVariable("QUORBEL_NETWORK_MODULE");
        QVERIFY2(!m_module.isEmpty(), "the build sets QUORBEL_NETWORK_MODULE");
    }

    // First, while the module cannot be found: nothing is sent, the update check reports the
    // feed as unreachable, and the reason is said once. (Runs before anything loads the
    // module, which then stays loaded.)
    void aMissingModuleFailsCleanly() {
        qputenv("QUORBEL_NETWORK_MODULE", "/nonexistent/libquorbel_network.so");
        // Swallows one matching warning, and fails the test if that warning never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^quorbel: the network module is missing"_qs));
        Reported reported;
        NetworkModule::Request request;
        request.url = QUrl(u"http://127.0.0.1:9/"_qs);
        QCOMPARE(NetworkModule::start(request, recordInto(&reported)), nullptr);

        UpdateController controller(u"1.0.0"_qs);
        controller.setFeedUrl(QUrl(u"http://127.0.0.1:9/feed.json"_qs));
        controller.start();
        // Created after start(), so it records only what is emitted from here on. wait() looks for
        // a new emission, so the result has to arrive through the event loop, after
        // checkForUpdates() has returned.
        QSignalSpy finished(&controller, &UpdateController::checkFinished);
        controller.checkForUpdates();
        QVERIFY(finished.wait(5000));
        const auto result = finished.first().first().value<UpdateController::Result>();
        QCOMPARE(result.status, UpdateController::Status::Failed);
        QCOMPARE(result.errorKey, u"UpdateFeedUnreachable"_qs);
        // A failed check must not leave the controller stuck in its checking state.
        QVERIFY(controller.canCheckForUpdates());

        AnalyticsClient::shared().setTransport(nullptr);
        // Starting still succeeds here; the module that cannot be found does not show in the
        // return value.
        QVERIFY(AnalyticsClient::shared().start(
            {u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs, QUrl(u"https://events.example/e"_qs)}));
        AnalyticsClient::shared().track(u"convertToRegex"_qs);
        AnalyticsClient::shared().stop();
        QTest::qWait(50);
        // A start that returned null calls the callback neither at once nor from the event loop
        // later.
        QCOMPARE(reported.calls, 0);
        // From here on the module can be found; the tests below need it.
        qputenv("QUORBEL_NETWORK_MODULE", m_module.toLocal8Bit());
    }

    void aPostCarriesItsBodyAndHeaders() {
        OneShotServer server(ok("answer"));
        QVERIFY(server.listen());
        Reported reported;
        NetworkModule::Request request;
        request.url = server.url();
        request.body = "{\"name\":\"x\"}";
        request.headers = {{"App-Secret", "s3cret"}, {"Content-Type", "application/json"}};
        QObject *exchange = NetworkModule::start(request, recordInto(&reported));
        QVERIFY(exchange != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(reported.calls, 1, 10000);
        QCOMPARE(reported.outcome, NetworkModule::Outcome::ok);
        QCOMPARE(reported.body, QByteArray("answer"));
        QVERIFY(server.request().startsWith("POST /e HTTP/1.1\r\n"));
        QVERIFY(server.request().contains("\r\nApp-Secret: s3cret\r\n"));
        QVERIFY(server.request().contains("\r\nContent-Type: application/json\r\n"));
        // The body must follow the blank line directly with nothing after it. The server answers
        // only once the whole body is in, so the request is complete by now.
        QVERIFY(server.request().endsWith("\r\n\r\n{\"name\":\"x\"}"));
        // Ending an exchange that has already reported must not produce a second report.
        NetworkModule::end(exchange);
        QTest::qWait(20);
        QCOMPARE(reported.calls, 1);
    }

    void aBodyBeyondTheLimitIsRefused() {
        OneShotServer server(ok(QByteArray(4096, 'a')));
        QVERIFY(server.listen());
        Reported reported;
        NetworkModule::Request request;
        request.url = server.url();
        // The answer's 4096 bytes are well over this limit.
        request.maximumBytes = 1000;
        QObject *exchange = NetworkModule::start(request, recordInto(&reported));
        QVERIFY(exchange != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(reported.calls, 1, 10000);
        QCOMPARE(reported.outcome, NetworkModule::Outcome::tooLarge);
        // Leaves time for the rest of the answer to arrive. The exchange is still not ended, so it
        // has to keep quiet by itself after the refusal.
        QTest::qWait(50);
        QCOMPARE(reported.calls, 1);
        NetworkModule::end(exchange);
    }

    void anEndedExchangeNeverReports() {
        // A server that takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        Reported reported;
        NetworkModule::Request request;
        request.url = QUrl(u"http://127.0.0.1:%1/"_qs.arg(silent.serverPort()));
        QObject *exchange = NetworkModule::start(request, recordInto(&reported));
        QVERIFY(exchange != nullptr);
        // Makes sure the exchange is really under way before it is ended; otherwise the silence
        // checked below would prove little.
        QVERIFY(silent.waitForNewConnection(10000));
        NetworkModule::end(exchange);
        QTest::qWait(100);
        QCOMPARE(reported.calls, 0);
    }

private:
    QString m_module;
};

QTEST_GUILESS_MAIN(NetworkModuleTest)
#include "networkmodule_test.moc"
