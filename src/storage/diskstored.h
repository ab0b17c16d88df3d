#pragma once

#include "storage/diskstoredchannel.h"
#include "storage/diskstoredobservation.h"
#include "storage/jsoncoding.h"
#include "storage/settingsfiles.h"

#include <QFileInfo>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

/// One setting kept in a JSON file of its own ("defaults-" + key + ".json" in the storage
/// folder), with a default, a cache filled by the first successful read or write, and an
/// app-wide announcement of each successful write. Embedded in its owner. Writes happen on the
/// GUI thread; reads are safe from any thread (the cache and the location are guarded).
template <typename T>
class DiskStored final {
public:
    /// Reads nothing and creates nothing.
    DiskStored(QString key, T defaultValue)
        : m_key(std::move(key))
        , m_defaultValue(std::move(defaultValue)) {}
    DiskStored(const DiskStored &) = delete;
    DiskStored &operator=(const DiskStored &) = delete;

    const QString &key() const { return m_key; }
    const T &defaultValue() const { return m_defaultValue; }

    /// The cached value; otherwise the file's value (then cached), the default when no file
    /// exists (then cached), or the default uncached when the file cannot be read or decoded.
    T value() const {
        std::lock_guard lock(m_mutex);
        if (m_value) {
            return *m_value;
        }
        if (const auto read = readLocked(); read.status != Read::failed) {
            m_value = read.value;
            return *m_value;
        }
        return m_defaultValue;
    }

    /// Writes `value` to the file atomically, caches it and announces the key; on failure
    /// prints the error and changes nothing. A file that exists but could not be read is moved
    /// aside first rather than written over. GUI thread.
    bool setValue(const T &value) {
        QString path;
        {
            std::lock_guard lock(m_mutex);
            path = urlLocked();
            if (!m_value && readLocked().status == Read::failed &&
                SettingsFiles::moveAside(path).isEmpty()) {
                SettingsFiles::printError(
                    QStringLiteral("Could not move the unreadable file %1 aside; it was not "
                                   "overwritten.")
                        .arg(path));
                return false;
            }
        }
        QString error;
        if (!SettingsFiles::write(path, JsonCoding<T>::encode(value), &error)) {
            SettingsFiles::printError(error);
            return false;
        }
        {
            std::lock_guard lock(m_mutex);
            m_value = value;
        }
        DiskStoredChannel::shared().send(m_key);
        return true;
    }

    /// The backing file's path, worked out once; empty when neither the storage folder nor a
    /// private fallback folder could be made.
    QString url() const {
        std::lock_guard lock(m_mutex);
        return urlLocked();
    }

    /// When no file exists, reads the value and writes it back, so that the file exists.
    /// False when that write failed.
    bool storeDefaultIfMissing() {
        if (!QFileInfo::exists(url())) {
            return setValue(value());
        }
        return true;
    }

    /// When the file exists and cannot be read or decoded, renames it beside itself (a name
    /// that says it is damaged and when) and returns the new path; otherwise returns empty.
    QString moveAsideIfUnreadable() {
        std::lock_guard lock(m_mutex);
        if (m_value || readLocked().status != Read::failed) {
            return {};
        }
        return SettingsFiles::moveAside(urlLocked());
    }

    /// Subscribes to the announcements of `keys`: the handler runs once, on the GUI thread,
    /// after `quietMs` without a further announced key of the set, with the last one. The
    /// channel's latest key counts as announced at subscription. Lasts as long as the token.
    static std::unique_ptr<DiskStoredObservation>
    observe(QSet<QString> keys, std::function<void(const QString &)> handler, int quietMs = 100) {
        return std::make_unique<DiskStoredObservation>(std::move(keys), std::move(handler),
                                                       quietMs);
    }

private:
    enum class Read { missing, read, failed };
    struct ReadOutcome {
        Read status;
        T value;
    };

    // The caller holds m_mutex.
    ReadOutcome readLocked() const {
        const auto file = SettingsFiles::read(urlLocked());
        switch (file.status) {
        case SettingsFiles::ReadStatus::missing:
            return {Read::missing, m_defaultValue};
        case SettingsFiles::ReadStatus::failed:
            return {Read::failed, m_defaultValue};
        case SettingsFiles::ReadStatus::read:
            break;
        }
        auto decoded = JsonCoding<T>::decode(file.value);
        if (!decoded) {
            return {Read::failed, m_defaultValue};
        }
        return {Read::read, std::move(decoded).value()};
    }

    QString urlLocked() const {
        if (!m_url) {
            // With no folder at all there is no file: reads give the default and writes fail,
            // rather than landing in the root folder.
            const QString folder = SettingsFiles::folder();
            m_url = folder.isEmpty() ? QString()
                                     : folder + QLatin1Char('/') + SettingsFiles::fileName(m_key);
        }
        return *m_url;
    }

    const QString m_key;
    const T m_defaultValue;
    mutable std::mutex m_mutex;
    mutable std::optional<QString> m_url;
    mutable std::optional<T> m_value;
};
