#include "platform/singleinstance.h"

#include "platform/uniquefd.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace {

constexpr auto streamVersion = QDataStream::Qt_6_4;
constexpr char acknowledgement = '\x06';
constexpr int kSilentPeerMs = 30000;

// An exclusive lock on the file at `path`, held while the descriptor is open, or an invalid
// descriptor after `timeoutMs`. The kernel drops it when its holder ends, so a crashed launch
// never leaves a stale lock, and taking it writes nothing to disk.
UniqueFd lockFile(const QString &path, int timeoutMs) {
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.isValid()) {
        return {};
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= timeoutMs) {
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fd;
}

} // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath.isEmpty() ? defaultSocketPath() : socketPath) {}

SingleInstance::~SingleInstance() {
    if (m_server) {
        m_server->close();
    }
}

QString SingleInstance::defaultSocketPath() {
    const QString overridden = qEnvironmentVariable("QUORBEL_INSTANCE_SOCKET");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return QDir(dir).filePath(QStringLiteral("quorbel-instance"));
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList &message, int connectMs,
                                                  int answerMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectMs)) {
        return nobodyListens(socket) ? HandOver::noInstance : HandOver::notResponding;
    }
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(streamVersion);
        out << message;
    }
    // From here on somebody holds the socket: whatever goes wrong, it is a running quorbel
    // that does not answer, never a reason to become a second one.
    QElapsedTimer waited;
    waited.start();
    const auto left = [&] {
        return std::max(1, answerMs - int(waited.elapsed()));
    };
    socket.write(payload);
    while (socket.bytesToWrite() > 0) {
        if (waited.elapsed() >= answerMs || !socket.waitForBytesWritten(left())) {
            return HandOver::notResponding;
        }
    }
    // The running instance answers once it has read the whole message, so this launch
    // exits only after the hand-over really happened.
    while (socket.bytesAvailable() < 1) {
        if (waited.elapsed() >= answerMs || !socket.waitForReadyRead(left())) {
            return HandOver::notResponding;
        }
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == acknowledgement ? HandOver::delivered
                                                                : HandOver::notResponding;
}

bool SingleInstance::nobodyListens(const QLocalSocket &socket) {
    // Only a missing socket or a refused connection mean that no quorbel runs; a timeout
    // means one holds the socket but is too busy (or stopped) to accept.
    return socket.error() == QLocalSocket::ServerNotFoundError ||
           socket.error() == QLocalSocket::ConnectionRefusedError;
}

bool SingleInstance::listen() {
    if (m_server) {
        return true;
    }
    // Two launches at the same moment must not both become the running instance: the probe
    // and the listen happen under a lock file beside the socket.
    const UniqueFd lock = lockFile(m_socketPath + QStringLiteral(".lock"), 3000);
    if (!lock.isValid()) {
        return false;
    }
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(500) || !nobodyListens(probe)) {
        return false;
    }
    // Nobody answers: whatever is left at the path is a crashed instance's socket.
    QLocalServer::removeServer(m_socketPath);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            socket->setReadBufferSize(maximumMessageBytes + 1);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A peer that connects and never finishes its message does not keep the
            // connection (and its descriptor) for good.
            QTimer::singleShot(kSilentPeerMs, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
            readFrom(socket);
        }
    });
    return true;
}

SingleInstance::Frame SingleInstance::readFrame(const QByteArray &bytes) {
    // The shape QDataStream gives a QStringList: a big-endian count, then per text a byte
    // length (0xFFFFFFFF: a null text) and that many bytes of UTF-16. Read by hand so that a
    // count or a length that no launch sends is refused before anything is allocated for it.
    Frame frame;
    qsizetype at = 0;
    const auto number = [&](quint32 *value) {
        if (bytes.size() - at < 4) {
            return false;
        }
        *value = qFromBigEndian<quint32>(bytes.constData() + at);
        at += 4;
        return true;
    };
    quint32 count = 0;
    if (!number(&count)) {
        return frame;
    }
    if (count > maximumArguments) {
        frame.status = Frame::Status::invalid;
        return frame;
    }
    QStringList message;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!number(&length)) {
            return frame;
        }
        if (length == 0xFFFFFFFFu) {
            message.append(QString());
            continue;
        }
        if (length % 2 != 0 || length > quint32(maximumMessageBytes)) {
            frame.status = Frame::Status::invalid;
            return frame;
        }
        if (bytes.size() - at < qsizetype(length)) {
            return frame;
        }
        QString text(qsizetype(length / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(bytes.constData() + at, length / 2, text.data());
        message.append(text);
        at += length;
    }
    frame.status = Frame::Status::complete;
    frame.message = message;
    frame.size = at;
    return frame;
}

void SingleInstance::readFrom(QLocalSocket *socket) {
    // What a launch sends is small; a peer that sends more than one message could ever be,
    // or something that is no message, is cut off before it costs memory.
    const QByteArray bytes = socket->peek(maximumMessageBytes + 1);
    const Frame frame = readFrame(bytes);
    if (frame.status == Frame::Status::invalid ||
        (frame.status == Frame::Status::incomplete && bytes.size() > maximumMessageBytes)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (frame.status == Frame::Status::incomplete) {
        return;
    }
    socket->skip(frame.size);
    socket->putChar(acknowledgement);
    socket->flush();
    emit messageReceived(frame.message);
}
