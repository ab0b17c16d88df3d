/*
 * Exercises the socket through which a later launch passes its message to the one already running.
 * Listening, forwarding and handing over are tried against a live instance, an ended one, one that
 * never answers and none at all, and the message format is also checked by itself. The instance
 * needs its thread's event loop to receive and answer, while forward() blocks its caller, so tests
 * with both sides put the sender on another thread. Each test uses a socket path of its own, which
 * keeps them independent.
 */
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A message the way a launch hands it over.
QByteArray encoded(const QStringList &message) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the format whatever Qt version is in use. The stream holds a 32-bit big-endian count,
    // then for each text its length in bytes and its UTF-16 data. {"quorbel", "/var/log/a.log"}
    // takes 4 + (4 + 14) + (4 + 28) = 54 bytes.
    out.setVersion(QDataStream::Qt_6_4);
    out << message;
    return bytes;
}

} // namespace

class SingleInstanceTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void forwardWithoutServerFails() {
        SingleInstance client(m_dir.filePath("none"));
        // With nothing behind the path the message is not delivered, and the caller is told so.
        QVERIFY(!client.forward({"MyApp"}, 200));
    }

    void laterLaunchReachesFirst() {
        const QString path = m_dir.filePath("instance");
        SingleInstance first(path);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        // The forwarding side blocks while waiting for the answer, so it runs on its own
        // thread as a second process would.
        std::atomic<bool> delivered = false;
        QThread *sender = QThread::create([&] {
            SingleInstance second(path);
            delivered = second.forward({"vexmoor://new/My%20App", "extra"});
        });
        sender->start();
        // Polling runs the event loop of this thread, which is what lets the first instance read
        // the message and answer while the sender waits.
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
        // The thread must have finished before it is deleted, and before the result it writes is
        // read.
        QVERIFY(sender->wait(10000));
        delete sender;
        QVERIFY(delivered);
        // The escaped blank arrives as %20: texts are passed on as they are, not decoded.
        QCOMPARE(received.at(0).at(0).toStringList(),
                 (QStringList{"vexmoor://new/My%20App", "extra"}));
    }

    // The frames a launch's message arrives in, and those no launch sends.
    void readFrame_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("message");
        const auto complete = int(SingleInstance::Frame::Status::complete);
        const auto incomplete = int(SingleInstance::Frame::Status::incomplete);
        const auto invalid = int(SingleInstance::Frame::Status::invalid);
        const QByteArray sent = encoded({"/usr/bin/quorbel", "vexmoor://new/é"});
        QTest::newRow("what a launch sends")
            << sent << complete << QStringList{"/usr/bin/quorbel", "vexmoor://new/é"};
        QTest::newRow("with more behind it") << sent + QByteArray("\0\0") << complete
                                             << QStringList{"/usr/bin/quorbel", "vexmoor://new/é"};
        // One byte short is enough to keep waiting, and no partial message is given out.
        QTest::newRow("cut short") << sent.left(sent.size() - 1) << incomplete << QStringList{};
        // Two of the four bytes of the count.
        QTest::newRow("only part of the count")
            << QByteArray("\0\0", 2) << incomplete << QStringList{};
        // A null text is written with the length 0xffffffff and no data. That marker must not be
        // mistaken for an enormous length.
        QTest::newRow("a null text") << encoded({QString()}) << complete << QStringList{QString()};
        // The count reads 0xfffffff0, which is 4294967280. It is refused from these four bytes
        // alone, rather than reported as incomplete and waited for.
        QTest::newRow("four billion texts")
            << QByteArray("\xff\xff\xff\xf0", 4) << invalid << QStringList{};
        // One text of 0x7ffffffe = 2147483646 bytes. The length is even, so it is the size that
        // gets it refused.
        QTest::newRow("a text of two gigabytes")
            << QByteArray("\0\0\0\1\x7f\xff\xff\xfe", 8) << invalid << QStringList{};
        // One text of 3 bytes, all of them present. UTF-16 takes two bytes a unit, so no further
        // data could make this valid.
        QTest::newRow("an odd byte length")
            << QByteArray("\0\0\0\1\0\0\0\3abc", 11) << invalid << QStringList{};
    }

    void readFrame() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QStringList, message);
        const SingleInstance::Frame frame = SingleInstance::readFrame(bytes);
        QCOMPARE(int(frame.status), status);
        QCOMPARE(frame.message, message);
        // The size only means something for a complete frame. It must equal the number of bytes
        // that encoding the expected message takes.
        if (frame.status == SingleInstance::Frame::Status::complete) {
            QCOMPARE(frame.size, encoded(message).size());
        }
    }

    // A peer that sends more than any launch sends is cut off instead of buffered, and the
    // next launch still gets through.
    void anOversizedMessageIsCutOff() {
        const QString path = m_dir.filePath("hostile");
        SingleInstance first(path);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QLocalSocket hostile;
        hostile.connectToServer(path);
        QVERIFY(hostile.waitForConnected(5000));
        // One text said to be 100 MB long, and 2 MiB of it sent.
        hostile.write(QByteArray("\0\0\0\1\x06\0\0\0", 8) + QByteArray(2 * 1024 * 1024, 'a'));
        hostile.flush();
        // Both ends live on this thread; polling lets the instance read and close, and lets this
        // socket notice.
        QTRY_COMPARE_WITH_TIMEOUT(hostile.state(), QLocalSocket::UnconnectedState, 5000);

        std::atomic<bool> delivered = false;
        QThread *sender = QThread::create([&] {
            SingleInstance second(path);
            delivered = second.forward({"quorbel", "MyApp"});
        });
        sender->start();
        // Had the oversized message been delivered too, it would be the first one recorded and the
        // comparison of the texts below would fail.
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
        QVERIFY(sender->wait(10000));
        delete sender;
        QVERIFY(delivered);
        QCOMPARE(received.at(0).at(0).toStringList(), (QStringList{"quorbel", "MyApp"}));
    }

    // A launch's message may arrive in pieces; the instance answers once it has all of it, and
    // only then.
    void aMessageInPiecesIsDeliveredWhole() {
        const QString path = m_dir.filePath("pieces");
        SingleInstance first(path);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QLocalSocket launch;
        launch.connectToServer(path);
        QVERIFY(launch.waitForConnected(5000));
        const QByteArray message = encoded({"quorbel", "/var/log/a.log"});
        // Seven bytes are the whole count and three of the four bytes of the first text's length,
        // so the cut falls inside a number.
        launch.write(message.left(7));
        QVERIFY(launch.waitForBytesWritten(5000));
        // Gives the instance a chance to read the first piece; without it the checks below would
        // hold trivially.
        QTest::qWait(50);
        QCOMPARE(received.count(), 0);
        QCOMPARE(launch.bytesAvailable(), 0);
        launch.write(message.mid(7));
        QVERIFY(launch.waitForBytesWritten(5000));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 5000);
        QCOMPARE(received.at(0).at(0).toStringList(), (QStringList{"quorbel", "/var/log/a.log"}));
        // The answer may already have come in while the line above was polling. waitForReadyRead()
        // waits for new data, so what is there is looked at first.
        QVERIFY(launch.bytesAvailable() > 0 || launch.waitForReadyRead(5000));
        // The answer is a single byte with the value 0x06.
        QCOMPARE(launch.read(1), QByteArray("\x06"));
    }

    // Only the user's own launches may reach the running instance.
    void theSocketIsTheUsersAlone() {
        const QString path = m_dir.filePath("private");
        SingleInstance first(path);
        QVERIFY(first.listen());
        // Masks out reading and writing by the owner; whatever remains, such as a right of the
        // group or of others, has to be nothing. Qt reports the current user's rights in separate
        // bits, so those are masked as well.
        QCOMPARE(QFile::permissions(path) &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFileDevice::Permissions());
    }

    // Launches that start together: exactly one becomes the running instance, and the others
    // reach it. A race is rarely lost, so it runs a few rounds.
    void launchesAtOnceMakeOneInstance() {
        for (int round = 0; round < 10; ++round) {
            // A path for each round, so no round starts with the socket of the one before.
            const QString path = m_dir.filePath(QStringLiteral("race-%1").arg(round));
            constexpr int launches = 8;
            std::atomic<int> listening = 0;
            std::atomic<int> delivered = 0;
            std::atomic<bool> go = false;
            std::atomic<bool> done = false;
            std::vector<QThread *> threads;
            for (int i = 0; i < launches; ++i) {
                // The loop variable is captured by value, because it moves on while the threads
                // run; the shared flags and counters are captured by reference.
                threads.push_back(QThread::create([&, i] {
                    // Holds each thread back until all of them exist, so that the calls to
                    // listen() really collide.
                    while (!go) {
                        QThread::yieldCurrentThread();
                    }
                    SingleInstance launch(path);
                    if (launch.listen()) {
                        ++listening;
                        // The running instance answers the others until they are all through.
                        QElapsedTimer waited;
                        waited.start();
                        // The winner's socket belongs to this thread, so its events have to be
                        // processed here. The time limit ends the thread even if done is never
                        // set.
                        while (!done && waited.elapsed() < 20000) {
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                        }
                    } else if (launch.forward({"quorbel", QString::number(i)}, 10000)) {
                        ++delivered;
                    }
                }));
                threads.back()->start();
            }
            go = true;
            // A launch counts once, either as listening or as delivered, so the sum reaches 8 only
            // when all of them have settled.
            QTRY_COMPARE_WITH_TIMEOUT(delivered.load() + listening.load(), launches, 20000);
            // Set only after the others are through; earlier, the winner could leave while a
            // launch is still waiting for its answer.
            done = true;
            for (QThread *thread : threads) {
                QVERIFY(thread->wait(20000));
                delete thread;
            }
            QCOMPARE(listening.load(), 1);
            // One listener leaves 7 launches, and each of them must have got its message across.
            QCOMPARE(delivered.load(), launches - 1);
        }
    }

    // An instance that ended leaves no socket behind: the next launch finds nobody at once and
    // becomes the running instance.
    void theNextLaunchAfterAnInstanceEndedTakesOver() {
        const QString path = m_dir.filePath("ended");
        {
            SingleInstance first(path);
            QVERIFY(first.listen());
        }
        // The block above destroyed the instance, and that alone has to remove the socket file.
        QVERIFY(!QFile::exists(path));
        SingleInstance next(path);
        QCOMPARE(next.handOver({"MyApp"}, 300, 300), SingleInstance::HandOver::noInstance);
        // The same object that found nobody can go on to listen, which is the order a launch goes
        // through.
        QVERIFY(next.listen());
    }

    void secondListenerRefused() {
        const QString path = m_dir.filePath("busy");
        SingleInstance first(path);
        QVERIFY(first.listen());
        SingleInstance second(path);
        QVERIFY(!second.listen());
    }

    // A quorbel that holds the socket but does not answer (busy, or stopped with SIGSTOP):
    // the kernel still completes connections into the backlog, so only the answer is missing.
    // A full backlog makes even the connection wait. Neither may let a launch take over.
    void stalledInstanceIsNeverReplaced_data() {
        QTest::addColumn<bool>("fullBacklog");
        QTest::newRow("connects, never answers") << false;
        QTest::newRow("backlog full, cannot even connect") << true;
    }

    void stalledInstanceIsNeverReplaced() {
        QFETCH(bool, fullBacklog);
        const QString path = m_dir.filePath(fullBacklog ? "stalled-full" : "stalled");
        // A plain socket stands in for the stalled instance: it listens, but nothing ever accepts
        // or answers.
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(server >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        QCOMPARE(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // A backlog of 0 keeps the queue as short as the kernel allows, so a few connections fill
        // it.
        QCOMPARE(::listen(server, 0), 0);
        std::vector<int> waiting;
        if (fullBacklog) {
            for (int i = 0; i < 64; ++i) {
                // Non-blocking, because a blocking connect would hang on the full queue instead of
                // failing.
                const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                // Stored before the outcome is known and kept open: the connected ones must hold
                // their places in the queue, and all of them are closed at the end.
                waiting.push_back(client);
                if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) !=
                    0) {
                    // The first refused connect means the queue is full; 64 is only an upper
                    // bound.
                    break;
                }
            }
        }

        SingleInstance later(path);
        // This must differ from noInstance, on which a launch may take over.
        QCOMPARE(later.handOver({"MyApp"}, 300, 300), SingleInstance::HandOver::notResponding);
        QVERIFY(!later.forward({"MyApp"}, 300));
        QVERIFY(!later.listen());
        // The socket is still the stalled instance's, not replaced by a second one.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int connected =
            ::connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
        // Saved right away, since a later call could change errno.
        const int error = errno;
        // Connected, or EAGAIN for a full queue, both mean that a socket is still listening at
        // this path. A removed file would give ENOENT, and one that nobody listens on
        // ECONNREFUSED.
        QVERIFY2(connected == 0 || error == EAGAIN, std::strerror(error));
        ::close(probe);
        for (const int fd : waiting) {
            ::close(fd);
        }
        ::close(server);
    }

    void noInstanceIsToldApart() {
        SingleInstance nobody(m_dir.filePath("nobody"));
        QCOMPARE(nobody.handOver({"MyApp"}, 300, 300), SingleInstance::HandOver::noInstance);
    }

    void staleSocketReplaced() {
        const QString path = m_dir.filePath("stale");
        {
            // An empty regular file takes the place of a leftover socket. Nobody answers behind
            // it, so listen() may replace it, unlike the stalled instance above.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SingleInstance instance(path);
        QVERIFY(instance.listen());
    }

    void environmentOverridesPath() {
        qputenv("QUORBEL_INSTANCE_SOCKET", m_dir.filePath("env").toUtf8());
        QCOMPARE(SingleInstance::defaultSocketPath(), m_dir.filePath("env"));
        // Cleared before the default is asked for, since the variable takes precedence over it.
        qunsetenv("QUORBEL_INSTANCE_SOCKET");
        QVERIFY(SingleInstance::defaultSocketPath().endsWith("/quorbel-instance"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
