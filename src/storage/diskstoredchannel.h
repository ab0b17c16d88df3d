#pragma once

#include <QObject>
#include <QString>

/// The app-wide announcement of changed settings keys: every successful settings write sends
/// its key. Keeps the latest key (initially empty) for new subscribers. Created on first use on
/// the GUI thread; lives until the program ends.
class DiskStoredChannel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiskStoredChannel)

public:
    static DiskStoredChannel &shared();

    QString latest() const { return m_latest; }
    /// Keeps `key` as the latest and announces it.
    void send(const QString &key);

signals:
    void changed(const QString &key);

private:
    DiskStoredChannel() = default;
    QString m_latest;
};
