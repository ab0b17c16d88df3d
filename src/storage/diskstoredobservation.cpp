/*
 * Turns the channel's change signals into one handler call per burst: a key from the set replaces
 * the remembered one and restarts a single-shot timer, whose timeout passes on that key.
 */
#include "storage/diskstoredobservation.h"

#include "storage/diskstoredchannel.h"

DiskStoredObservation::DiskStoredObservation(QSet<QString> keys,
                                             std::function<void(const QString &)> handler,
                                             int quietMs, QObject *parent)
    : QObject(parent)
    , m_keys(std::move(keys))
    , m_handler(std::move(handler)) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (m_handler) {
            m_handler(m_last);
        }
    });
    DiskStoredChannel &channel = DiskStoredChannel::shared();
    connect(&channel, &DiskStoredChannel::changed, this, &DiskStoredObservation::take);
    // The channel replays its latest key to every new subscriber.
    take(channel.latest());
}

void DiskStoredObservation::take(const QString &key) {
    if (!m_keys.contains(key)) {
        return;
    }
    m_last = key;
    // Starting a running timer begins its interval again: with 200 ms, keys at 0 and 150 ms give
    // one call at about 350 ms.
    m_quiet.start();
}
