#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

/// One running quorbel per user: the first instance listens on a local socket in the user's
/// runtime directory; a later launch hands its command line (or URL) over and exits. Owned by
/// main(); GUI thread.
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

    /// Hands `message` to a running instance; true once that instance confirmed it.
    bool forward(const QStringList &message, int timeoutMs = 3000) const;
    /// Becomes the running instance. False when another instance answers on the socket (then
    /// forward to it) or the socket cannot be created.
    bool listen();

signals:
    /// A later launch's message, on the GUI thread.
    void messageReceived(const QStringList &message);

private:
    void readFrom(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
