#pragma once

#include "platform/uniquefd.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSocketNotifier;

/// One running quorbel per user: the first instance listens on a Unix-domain socket in the
/// user's runtime directory; a later launch hands its command line (or URL) over and exits.
/// Plain sockets rather than Qt's local sockets, so a launch loads no network library before
/// its first window. Owned by main(); GUI thread.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    /// `socketPath` empty means `defaultSocketPath()`.
    explicit SingleInstance(const QString &socketPath = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// QUORBEL_INSTANCE_SOCKET when set, else "quorbel-instance" in the user's runtime
    /// directory (private to the user, so the name is unique per user).
    static QString defaultSocketPath();

    QString socketPath() const { return m_socketPath; }

    enum class HandOver {
        /// The running instance confirmed the message.
        delivered,
        /// Nobody listens on the socket: no quorbel runs.
        noInstance,
        /// A quorbel holds the socket but did not confirm in time (busy or stopped).
        notResponding,
    };

    /// Hands `message` to a running instance: waits up to `connectMs` to reach it and then up
    /// to `answerMs` for its confirmation.
    HandOver handOver(const QStringList &message, int connectMs, int answerMs) const;
    /// Hands `message` to a running instance; true once that instance confirmed it.
    bool forward(const QStringList &message, int timeoutMs = 3000) const {
        return handOver(message, timeoutMs, timeoutMs) == HandOver::delivered;
    }
    /// Becomes the running instance. False when another instance holds the socket, answering
    /// or not (then hand over to it), or the socket cannot be created. A socket that nobody
    /// listens on is a crashed instance's and is replaced; one whose owner is merely slow to
    /// accept is never taken over.
    bool listen();

    /// The most a message may hold: a sender of more texts or more bytes is cut off instead of
    /// buffered.
    static constexpr quint32 maximumArguments = 256;
    static constexpr qsizetype maximumMessageBytes = 1024 * 1024;

    /// The first message at the start of `bytes`, as the socket carries it.
    struct Frame {
        enum class Status { incomplete, complete, invalid };
        Status status = Status::incomplete;
        QStringList message;
        qsizetype size = 0; ///< the bytes it took, when complete
    };
    static Frame readFrame(const QByteArray &bytes);

signals:
    /// A later launch's message, on the GUI thread.
    void messageReceived(const QStringList &message);

private:
    struct Peer;
    void acceptPeers();
    Peer *peer(quint64 id) const;
    void readFrom(Peer *peer);
    void drop(Peer *peer);

    QString m_socketPath;
    UniqueFd m_listening;
    QSocketNotifier *m_acceptor = nullptr;
    std::vector<std::unique_ptr<Peer>> m_peers;
    quint64 m_lastPeer = 0;
};
