#include "platform/singleinstance.h"

#include "platform/uniquefd.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace {

constexpr auto streamVersion = QDataStream::Qt_6_4;
constexpr char acknowledgement = '\x06';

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
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
            readFrom(socket);
        }
    });
    return true;
}

void SingleInstance::readFrom(QLocalSocket *socket) {
    QDataStream in(socket);
    in.setVersion(streamVersion);
    in.startTransaction();
    QStringList message;
    in >> message;
    if (!in.commitTransaction()) {
        return;
    }
    socket->putChar(acknowledgement);
    socket->flush();
    emit messageReceived(message);
}
