#pragma once

#include "platform/whatsnewentry.h"
#include "platform/whatsnewversion.h"

#include <QList>
#include <QString>

#include <optional>

class QSettings;

/// The versions whose what's-new entry was shown, kept in the application's settings so the
/// sheet never comes back after a restart, and the rule that picks the entry to show. Works
/// on a settings object it does not own; GUI thread.
class WhatsNewRecord final {
public:
    explicit WhatsNewRecord(QSettings &settings);

    /// The settings key holding the shown versions as "M.N.P" texts.
    static QString settingsKey();

    QList<WhatsNewVersion> shownVersions() const;
    bool contains(const WhatsNewVersion &version) const;
    /// Adds `version` (once) and writes the settings at once. False when the settings could
    /// not be written: then the version is not recorded beyond this settings object.
    bool add(const WhatsNewVersion &version);

    /// The index in `entries` of the entry to show while `running` runs, given the versions
    /// already shown: the running version's own entry, else that of its minor release
    /// (M.N.0); nothing once the matching one was shown.
    static std::optional<qsizetype> select(const WhatsNewVersion &running,
                                           const QList<WhatsNewEntry> &entries,
                                           const QList<WhatsNewVersion> &shown);
    /// `select` on this record's versions.
    std::optional<qsizetype> select(const WhatsNewVersion &running,
                                    const QList<WhatsNewEntry> &entries) const;

private:
    QSettings &m_settings;
};
