/*
 * Checks UpdateController by what it reports: the Result sent with checkFinished, and
 * canCheckForUpdates() before, during and after a check. FeedServer plays a canned HTTP reply on a
 * loopback port, check() runs one check and turns the signal into a return value, and the slots
 * compare status, version, page and errorKey. A test gives the controller its feed address, calls
 * start() and only then checks, because a check before start() is ignored. The server lives in the
 * test's own thread, so it answers only while an event loop runs, which here happens inside the
 * signal spies' wait().
 */
#include "platform/updatecontroller.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Answers every request on 127.0.0.1 with one canned HTTP response.
class FeedServer final : public QObject {
public:
    // The response is sent byte for byte, so it must hold the status line, headers and blank line
    // as well as the body; ok() builds one for the successful case.
    explicit FeedServer(QByteArray response)
        : m_response(std::move(response)) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several queued connections, so the loop
            // drains the queue.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces. The bytes are gathered until the blank line
                    // that ends the HTTP headers, and only then does the reply go out.
                    m_request += socket->readAll();
                    if (m_request.contains("\r\n\r\n")) {
                        ++m_requests;
                        socket->write(m_response);
                        // Closes only after the pending bytes have been written, so the reply is
                        // not cut off.
                        socket->disconnectFromHost();
                    }
                });
                // The socket is still emitting when this runs, so it is deleted later from the
                // event loop rather than at once.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Port 0 lets the system pick a free port, so test runs side by side do not collide.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    // Call this only after listen() has succeeded: before that serverPort() is 0 and the address
    // leads nowhere.
    QUrl url(const QString &path = u"/feed.json"_qs) const {
        return QUrl(u"http://127.0.0.1:%1%2"_qs.arg(m_server.serverPort()).arg(path));
    }
    int requests() const { return m_requests; }

    // Content-Length is counted from the body in bytes, so "[]" is announced as 2 and the client
    // knows where the reply ends.
    static QByteArray ok(const QByteArray &body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
    int m_requests = 0;
};

// Runs one check to its end and returns its result. The controller must have been started, or the
// check is ignored and this returns the timeout result after ten seconds.
UpdateController::Result check(UpdateController &controller) {
    // The spy exists before the check starts, so a result emitted straight from checkForUpdates()
    // is recorded too.
    QSignalSpy finished(&controller, &UpdateController::checkFinished);
    controller.checkForUpdates();
    // wait() reports only signals that arrive while it waits. The isEmpty() test keeps a result
    // that came earlier from being taken for a timeout.
    if (!finished.wait(10000) && finished.isEmpty()) {
        return {UpdateController::Status::Failed, {}, {}, u"test timed out"_qs};
    }
    return finished.first().first().value<UpdateController::Result>();
}

} // namespace

// Both types travel inside a QVariant: Result as a recorded signal argument, Status as a column of
// the feed() table.
Q_DECLARE_METATYPE(UpdateController::Result)
Q_DECLARE_METATYPE(UpdateController::Status)

class UpdateControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Registered before any test runs, so that the spies can store the signal's argument.
    void initTestCase() { qRegisterMetaType<UpdateController::Result>(); }
    void canCheckFollowsStartAndChecks();
    void feed_data();
    void feed();
    void unreachable();
    void notConfigured();
    void httpOnlyFromLoopback_data();
    void httpOnlyFromLoopback();
    void redirectAwayFromLoopbackRefused();
    void oversizedFeedRefused();
    void feedUrlSetting();
};

// Follows the flag through a whole cycle: false when new, true after start(), false while a check
// runs, true once it has finished.
void UpdateControllerTest::canCheckFollowsStartAndChecks() {
    FeedServer server(FeedServer::ok(R"({"version":"1.5.0","url":"https://example.org/"})"));
    QVERIFY(server.listen());
    UpdateController controller(u"1.5.0"_qs);
    controller.setFeedUrl(server.url());
    QSignalSpy changes(&controller, &UpdateController::canCheckForUpdatesChanged);
    QVERIFY(!controller.canCheckForUpdates());
    controller.checkForUpdates(); // not started: ignored
    QCOMPARE(server.requests(), 0);

    controller.start();
    QVERIFY(controller.canCheckForUpdates());
    QSignalSpy finished(&controller, &UpdateController::checkFinished);
    controller.checkForUpdates();
    // Checked without returning to the event loop: the flag must drop inside checkForUpdates()
    // itself, or a quick second call would start another check.
    QVERIFY(!controller.canCheckForUpdates());
    controller.checkForUpdates(); // a second request while one runs is ignored
    QVERIFY(finished.wait(10000));
    QVERIFY(controller.canCheckForUpdates());
    QCOMPARE(finished.size(), 1);
    // Also covers the call made before start(): had it been queued instead of dropped, the server
    // would have counted two requests.
    QCOMPARE(server.requests(), 1);
    // One change each for start(), the beginning of the check and its end. The two ignored calls
    // add none.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.at(0).first().toBool(), true);
    QCOMPARE(changes.at(1).first().toBool(), false);
    QCOMPARE(changes.at(2).first().toBool(), true);
}

// Every row is judged against a running version of 1.5.0, which feed() passes to the controller.
// Failed rows expect an empty version and page, so nothing from a rejected feed leaks into the
// result.
void UpdateControllerTest::feed_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<UpdateController::Status>("status");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("page");
    using S = UpdateController::Status;

    QTest::newRow("newer")
        << FeedServer::ok(R"({"version":"1.6.0","url":"https://example.org/quorbel/1.6.0"})")
        << S::UpdateAvailable << u"1.6.0"_qs << u"https://example.org/quorbel/1.6.0"_qs;
    QTest::newRow("newer patch, numeric order")
        << FeedServer::ok(R"({"version":"1.5.10","url":"https://example.org/"})")
        << S::UpdateAvailable << u"1.5.10"_qs << u"https://example.org/"_qs;
    // An up-to-date result still carries the feed's version but no page, although the feed named
    // one.
    QTest::newRow("same") << FeedServer::ok(R"({"version":"1.5.0","url":"https://example.org/"})")
                          << S::UpToDate << u"1.5.0"_qs << QString();
    // Missing parts count as zero, so 1.5 equals 1.5.0. The version is reported as the feed wrote
    // it, not padded.
    QTest::newRow("same, shorter form")
        << FeedServer::ok(R"({"version":"1.5","url":"https://example.org/"})") << S::UpToDate
        << u"1.5"_qs << QString();
    QTest::newRow("same, longer form")
        << FeedServer::ok(R"({"version":"1.5.0.0","url":"https://example.org/"})") << S::UpToDate
        << u"1.5.0.0"_qs << QString();
    // An older version in the feed is no error and is not offered as an update.
    QTest::newRow("older") << FeedServer::ok(R"({"version":"1.4.9","url":"https://example.org/"})")
                           << S::UpToDate << u"1.4.9"_qs << QString();
    QTest::newRow("malformed: not json")
        << FeedServer::ok("<html>oops</html>") << S::Failed << QString() << QString();
    QTest::newRow("malformed: array")
        << FeedServer::ok("[]") << S::Failed << QString() << QString();
    QTest::newRow("malformed: no version") << FeedServer::ok(R"({"url":"https://example.org/"})")
                                           << S::Failed << QString() << QString();
    // The version must be a JSON string; the number 1.6 is not converted.
    QTest::newRow("malformed: number version")
        << FeedServer::ok(R"({"version":1.6,"url":"https://example.org/"})") << S::Failed
        << QString() << QString();
    // The suffix makes the whole version invalid. Cutting it off would give 1.6.0 and announce an
    // update.
    QTest::newRow("malformed: version text")
        << FeedServer::ok(R"({"version":"1.6.0-beta","url":"https://example.org/"})") << S::Failed
        << QString() << QString();
    // 9.0 is newer than 1.5.0, so only the missing page can make this row fail. The next row uses
    // the same version for the same reason.
    QTest::newRow("malformed: no url")
        << FeedServer::ok(R"({"version":"9.0"})") << S::Failed << QString() << QString();
    QTest::newRow("malformed: page not https")
        << FeedServer::ok(R"({"version":"9.0","url":"file:///usr/bin/evil"})") << S::Failed
        << QString() << QString();
    QTest::newRow("http error") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                              "Connection: close\r\n\r\n")
                                << S::Failed << QString() << QString();
}

void UpdateControllerTest::feed() {
    QFETCH(QByteArray, response);
    QFETCH(UpdateController::Status, status);
    QFETCH(QString, version);
    QFETCH(QString, page);

    FeedServer server(response);
    QVERIFY(server.listen());
    UpdateController controller(u"1.5.0"_qs);
    controller.setFeedUrl(server.url());
    controller.start();
    const UpdateController::Result result = check(controller);
    QCOMPARE(result.status, status);
    QCOMPARE(result.version, version);
    QCOMPARE(result.page.toString(), page);
    // An errorKey is present exactly when the check failed; the other outcomes leave it empty.
    QCOMPARE(result.errorKey.isEmpty(), status != UpdateController::Status::Failed);
    QVERIFY(controller.canCheckForUpdates());
}

// Covers a refused connection and a connection that stays silent. Both must end in the same
// errorKey.
void UpdateControllerTest::unreachable() {
    QUrl url;
    {
        // Borrows a free port number from the system. The server is gone at the end of the block,
        // so nothing listens there when the controller connects.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        url = QUrl(u"http://127.0.0.1:%1/feed.json"_qs.arg(closed.serverPort()));
    }
    UpdateController controller(u"1.5.0"_qs);
    controller.setFeedUrl(url);
    controller.start();
    const UpdateController::Result result = check(controller);
    QCOMPARE(result.status, UpdateController::Status::Failed);
    QCOMPARE(result.errorKey, u"UpdateFeedUnreachable"_qs);
    QVERIFY(controller.canCheckForUpdates());

    // A server that accepts but never answers runs into the transfer timeout.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    controller.setFeedUrl(QUrl(u"http://127.0.0.1:%1/"_qs.arg(silent.serverPort())));
    // Must run out well before the ten seconds check() allows; otherwise the errorKey would be the
    // helper's own timeout text and the comparison would fail.
    controller.setTransferTimeout(300);
    QCOMPARE(check(controller).errorKey, u"UpdateFeedUnreachable"_qs);
}

// An empty address is reported as a status of its own, not as Failed, and the controller stays
// ready for another check.
void UpdateControllerTest::notConfigured() {
    UpdateController controller(u"1.5.0"_qs);
    controller.setFeedUrl(QUrl());
    controller.start();
    const UpdateController::Result result = check(controller);
    QCOMPARE(result.status, UpdateController::Status::NotConfigured);
    QVERIFY(controller.canCheckForUpdates());
}

// The rule in the table: https for any host, plain http only for this machine, other schemes not
// at all.
void UpdateControllerTest::httpOnlyFromLoopback_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << u"https://updates.example.org/feed.json"_qs << true;
    QTest::newRow("http remote") << u"http://updates.example.org/feed.json"_qs << false;
    QTest::newRow("http 127.0.0.1") << u"http://127.0.0.1:8080/feed.json"_qs << true;
    // The whole 127.x.x.x range is loopback, not just 127.0.0.1.
    QTest::newRow("http 127.1.2.3") << u"http://127.1.2.3/feed.json"_qs << true;
    QTest::newRow("http ::1") << u"http://[::1]:9/feed.json"_qs << true;
    QTest::newRow("http localhost") << u"http://localhost/feed.json"_qs << true;
    // The host must be localhost itself. A test for the beginning of the name would let this one
    // through.
    QTest::newRow("http localhost lookalike") << u"http://localhost.example.org/"_qs << false;
    QTest::newRow("file") << u"file:///tmp/feed.json"_qs << false;
    QTest::newRow("ftp") << u"ftp://example.org/feed.json"_qs << false;
}

void UpdateControllerTest::httpOnlyFromLoopback() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(UpdateController::isAllowedFeedUrl(QUrl(url)), allowed);
    // Only refused addresses go through a full check, so the allowed rows cause no network
    // traffic. The check shows that the controller applies the rule itself and does not rely on
    // its caller.
    if (!allowed) {
        UpdateController controller(u"1.5.0"_qs);
        controller.setFeedUrl(QUrl(url));
        controller.start();
        const UpdateController::Result result = check(controller);
        QCOMPARE(result.status, UpdateController::Status::Failed);
        QCOMPARE(result.errorKey, u"UpdateFeedInsecure"_qs);
    }
}

// The first address is on loopback and passes, so the refusal can only come from testing the
// redirect's target. The errorKey tells this apart from a target that merely could not be reached.
void UpdateControllerTest::redirectAwayFromLoopbackRefused() {
    FeedServer server("HTTP/1.1 302 Found\r\nLocation: http://updates.example.org/feed.json\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
    QVERIFY(server.listen());
    UpdateController controller(u"1.5.0"_qs);
    controller.setFeedUrl(server.url());
    controller.start();
    const UpdateController::Result result = check(controller);
    QCOMPARE(result.status, UpdateController::Status::Failed);
    QCOMPARE(result.errorKey, u"UpdateFeedInsecure"_qs);
    QVERIFY(controller.canCheckForUpdates());
}

void UpdateControllerTest::oversizedFeedRefused() {
    // Valid JSON with a newer version and an https page, so size is the only reason to refuse it.
    // The padding alone is as long as the limit, and the text around it pushes the body over.
    const QByteArray body = R"({"version":"9.0","url":"https://example.org/","pad":")" +
                            QByteArray(UpdateController::maximumFeedSize, 'x') + "\"}";
    FeedServer server(FeedServer::ok(body));
    QVERIFY(server.listen());
    UpdateController controller(u"1.5.0"_qs);
    controller.setFeedUrl(server.url());
    controller.start();
    const UpdateController::Result result = check(controller);
    QCOMPARE(result.status, UpdateController::Status::Failed);
    QCOMPARE(result.errorKey, u"UpdateFeedMalformed"_qs);
}

// An absent key gives an empty address, and blanks around a stored one are trimmed.
void UpdateControllerTest::feedUrlSetting() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(u"quorbel.conf"_qs), QSettings::IniFormat);
    QVERIFY(UpdateController::feedUrlFromSettings(settings).isEmpty());
    settings.setValue(u"updates/feedUrl"_qs, u" https://example.org/feed.json "_qs);
    QCOMPARE(UpdateController::feedUrlFromSettings(settings),
             QUrl(u"https://example.org/feed.json"_qs));

    // A hand-written address with an unquoted comma reads back as a list; it stays one address.
    QFile file(dir.filePath(u"hand.conf"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[updates]\nfeedUrl=https://example.org/feed?channels=stable,beta\n");
    // Closing writes the buffered text out, so QSettings finds the full file when it opens it.
    file.close();
    const QSettings hand(file.fileName(), QSettings::IniFormat);
    QCOMPARE(UpdateController::feedUrlFromSettings(hand),
             QUrl(u"https://example.org/feed?channels=stable,beta"_qs));
}

QTEST_GUILESS_MAIN(UpdateControllerTest)
#include "updatecontroller_test.moc"
