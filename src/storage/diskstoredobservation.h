#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

/// A subscription to changed settings keys (see `DiskStored::observe`): keys of the given set,
/// the channel's latest one included, are debounced; after a quiet period the handler runs once
/// with the last key. Lives as long as its owner keeps it; GUI thread.
class DiskStoredObservation final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiskStoredObservation)

public:
    DiskStoredObservation(QSet<QString> keys, std::function<void(const QString &)> handler,
                          int quietMs, QObject *parent = nullptr);

private:
    void take(const QString &key);

    QSet<QString> m_keys;
    std::function<void(const QString &)> m_handler;
    QTimer m_quiet;
    QString m_last;
};
