#include "platform/singleinstance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace {

constexpr auto streamVersion = QDataStream::Qt_6_4;
constexpr char acknowledgement = '\x06';
constexpr int kSilentPeerMs = 30000;
constexpr int kBacklog = 50;
constexpr int kRetryMs = 5;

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
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
    return fd;
}

// The address of the socket at `path`; false when the path does not fit one.
bool socketAddress(const QString &path, sockaddr_un *address) {
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address->sun_path) {
        return false;
    }
    std::memcpy(address->sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

UniqueFd newSocket() {
    return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

struct Reached {
    enum class Kind {
        connected,
        /// No socket, or nobody listens on it: no quorbel runs.
        nobody,
        /// Somebody holds the socket but took no connection within the time (busy or stopped),
        /// or it cannot be reached for another reason.
        busy,
    };
    Kind kind = Kind::nobody;
    UniqueFd fd;
};

// Connects to the socket at `path`, waiting up to `timeoutMs` while its backlog is full.
Reached reach(const QString &path, int timeoutMs) {
    sockaddr_un address{};
    if (!socketAddress(path, &address)) {
        return {};
    }
    QElapsedTimer waited;
    waited.start();
    while (true) {
        UniqueFd fd = newSocket();
        if (!fd.isValid()) {
            return {Reached::Kind::busy, {}};
        }
        if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
            0) {
            return {Reached::Kind::connected, std::move(fd)};
        }
        const int error = errno;
        // Only a missing socket or a refused connection mean that no quorbel runs; a full
        // backlog means one holds the socket but is too busy (or stopped) to accept.
        if (error == ENOENT || error == ECONNREFUSED) {
            return {};
        }
        if ((error != EAGAIN && error != EINTR) || waited.elapsed() >= timeoutMs) {
            return {Reached::Kind::busy, {}};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
}

// Waits up to `remainingMs` for `events` on `fd`; false on a timeout or an error.
bool waitFor(int fd, short events, int remainingMs) {
    pollfd entry{fd, events, 0};
    while (true) {
        const int ready = ::poll(&entry, 1, std::max(0, remainingMs));
        if (ready > 0) {
            // Ready, or an error or hang-up that the next call reports.
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

/// One connection to the running instance, until it sent its message or is cut off.
struct SingleInstance::Peer {
    quint64 id = 0;
    UniqueFd fd;
    QSocketNotifier *notifier = nullptr;
    QByteArray received;
};

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath.isEmpty() ? defaultSocketPath() : socketPath) {}

SingleInstance::~SingleInstance() {
    while (!m_peers.empty()) {
        drop(m_peers.back().get());
    }
    if (m_listening.isValid()) {
        // The socket file goes with the instance, as a later launch then finds nobody at once.
        ::unlink(QFile::encodeName(m_socketPath).constData());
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
    Reached reached = reach(m_socketPath, connectMs);
    switch (reached.kind) {
    case Reached::Kind::nobody:
        return HandOver::noInstance;
    case Reached::Kind::busy:
        return HandOver::notResponding;
    case Reached::Kind::connected:
        break;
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
        return answerMs - int(waited.elapsed());
    };
    const int fd = reached.fd.get();
    for (qsizetype sent = 0; sent < payload.size();) {
        const ssize_t written = ::send(fd, payload.constData() + sent,
                                       std::size_t(payload.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
            continue;
        }
        if ((written < 0 && errno != EAGAIN && errno != EINTR) || left() <= 0 ||
            !waitFor(fd, POLLOUT, left())) {
            return HandOver::notResponding;
        }
    }
    // The running instance answers once it has read the whole message, so this launch
    // exits only after the hand-over really happened.
    while (true) {
        char answer = 0;
        const ssize_t got = ::recv(fd, &answer, 1, 0);
        if (got == 1) {
            return answer == acknowledgement ? HandOver::delivered : HandOver::notResponding;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR) || left() <= 0 ||
            !waitFor(fd, POLLIN, left())) {
            return HandOver::notResponding;
        }
    }
}

bool SingleInstance::listen() {
    if (m_listening.isValid()) {
        return true;
    }
    sockaddr_un address{};
    if (!socketAddress(m_socketPath, &address)) {
        return false;
    }
    // Two launches at the same moment must not both become the running instance: the probe
    // and the listen happen under a lock file beside the socket.
    const UniqueFd lock = lockFile(m_socketPath + QStringLiteral(".lock"), 3000);
    if (!lock.isValid()) {
        return false;
    }
    if (reach(m_socketPath, 500).kind != Reached::Kind::nobody) {
        return false;
    }
    // Nobody answers: whatever is left at the path is a crashed instance's socket.
    const QByteArray path = QFile::encodeName(m_socketPath);
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        return false;
    }
    UniqueFd fd = newSocket();
    // Only the user may connect. Until `listen` every connection is refused, so there is no
    // moment in which another user could reach the socket.
    if (!fd.isValid() ||
        ::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        return false;
    }
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), kBacklog) != 0) {
        ::unlink(path.constData());
        return false;
    }
    m_listening = std::move(fd);
    m_acceptor = new QSocketNotifier(m_listening.get(), QSocketNotifier::Read, this);
    connect(m_acceptor, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
    return true;
}

void SingleInstance::acceptPeers() {
    while (true) {
        UniqueFd fd(::accept4(m_listening.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.isValid()) {
            // EAGAIN: all taken. Anything else (out of descriptors) waits for the next turn.
            return;
        }
        auto peer = std::make_unique<Peer>();
        const quint64 id = ++m_lastPeer;
        peer->id = id;
        peer->fd = std::move(fd);
        peer->notifier = new QSocketNotifier(peer->fd.get(), QSocketNotifier::Read, this);
        connect(peer->notifier, &QSocketNotifier::activated, this, [this, id] {
            if (Peer *held = this->peer(id)) {
                readFrom(held);
            }
        });
        // A peer that connects and never finishes its message does not keep the connection
        // (and its descriptor) for good.
        QTimer::singleShot(kSilentPeerMs, peer->notifier, [this, id] {
            if (Peer *held = this->peer(id)) {
                drop(held);
            }
        });
        Peer *added = m_peers.emplace_back(std::move(peer)).get();
        readFrom(added);
    }
}

SingleInstance::Peer *SingleInstance::peer(quint64 id) const {
    const auto found = std::find_if(m_peers.begin(), m_peers.end(),
                                    [id](const auto &held) { return held->id == id; });
    return found == m_peers.end() ? nullptr : found->get();
}

void SingleInstance::drop(Peer *peer) {
    const auto found = std::find_if(m_peers.begin(), m_peers.end(),
                                    [peer](const auto &held) { return held.get() == peer; });
    if (found == m_peers.end()) {
        return;
    }
    // The notifier may be the one whose signal runs now: it goes on a later turn.
    peer->notifier->setEnabled(false);
    peer->notifier->deleteLater();
    m_peers.erase(found);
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

void SingleInstance::readFrom(Peer *peer) {
    // What a launch sends is small; a peer that sends more than one message could ever be,
    // or something that is no message, is cut off before it costs memory.
    const quint64 id = peer->id;
    while (true) {
        const qsizetype room = maximumMessageBytes + 1 - peer->received.size();
        char buffer[16384];
        const ssize_t got = ::recv(peer->fd.get(), buffer,
                                   std::size_t(std::min<qsizetype>(room, sizeof buffer)), 0);
        const int error = got < 0 ? errno : 0;
        if (got > 0) {
            peer->received.append(buffer, got);
        }
        while (true) {
            const Frame frame = readFrame(peer->received);
            if (frame.status == Frame::Status::invalid ||
                (frame.status == Frame::Status::incomplete &&
                 peer->received.size() > maximumMessageBytes)) {
                drop(peer);
                return;
            }
            if (frame.status == Frame::Status::incomplete) {
                break;
            }
            peer->received.remove(0, frame.size);
            ::send(peer->fd.get(), &acknowledgement, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            emit messageReceived(frame.message);
            // What the message started may have ended this instance's listening meanwhile.
            if (this->peer(id) == nullptr) {
                return;
            }
        }
        if (got > 0 || error == EINTR) {
            continue;
        }
        // Nothing more for now, or the peer is gone.
        if (error != EAGAIN && error != EWOULDBLOCK) {
            drop(peer);
        }
        return;
    }
}
