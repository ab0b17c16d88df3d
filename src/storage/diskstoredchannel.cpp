/*
 * Stores each sent key before emitting it, so a directly connected slot that calls latest()
 * already sees the new one.
 */
#include "storage/diskstoredchannel.h"

DiskStoredChannel &DiskStoredChannel::shared() {
    static DiskStoredChannel *channel = new DiskStoredChannel;
    return *channel;
}

void DiskStoredChannel::send(const QString &key) {
    m_latest = key;
    emit changed(key);
}
