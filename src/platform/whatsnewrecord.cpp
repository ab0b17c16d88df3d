/*
 * Remembers versions as a list of texts in the settings and picks the entry to show for the
 * running version. Nothing is cached: contains(), add() and the shorter select() each read the
 * list again. Selecting records nothing, so the same entry is picked again until add() is called
 * with the running version.
 */
#include "platform/whatsnewrecord.h"

#include <QSettings>

namespace {

std::optional<qsizetype> indexOf(const QList<WhatsNewEntry> &entries,
                                 const WhatsNewVersion &version) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).version == version) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

WhatsNewRecord::WhatsNewRecord(QSettings &settings)
    : m_settings(settings) {}

QString WhatsNewRecord::settingsKey() {
    return QStringLiteral("whatsNew/shownVersions");
}

QList<WhatsNewVersion> WhatsNewRecord::shownVersions() const {
    QList<WhatsNewVersion> versions;
    // A hand-edited or foreign value that is no version is skipped, never an error.
    for (const QString &text : m_settings.value(settingsKey()).toStringList()) {
        if (const std::optional<WhatsNewVersion> version = WhatsNewVersion::parse(text)) {
            if (!versions.contains(*version)) {
                versions.append(*version);
            }
        }
    }
    return versions;
}

bool WhatsNewRecord::contains(const WhatsNewVersion &version) const {
    return shownVersions().contains(version);
}

void WhatsNewRecord::add(const WhatsNewVersion &version) {
    QList<WhatsNewVersion> versions = shownVersions();
    if (versions.contains(version)) {
        return;
    }
    // The list written back is the parsed one, so adding a new version also drops stored
    // duplicates and texts that are no version.
    versions.append(version);
    QStringList texts;
    for (const WhatsNewVersion &shown : std::as_const(versions)) {
        texts.append(shown.toString());
    }
    m_settings.setValue(settingsKey(), texts);
    // Writes the list out now instead of leaving it to a later automatic sync.
    m_settings.sync();
}

// Gives an index into `entries`, valid only while that list stays unchanged. An entry for exactly
// the running version is chosen even when its minor release was shown before; only the fallback to
// the minor release's entry is held back by that.
std::optional<qsizetype> WhatsNewRecord::select(const WhatsNewVersion &running,
                                                const QList<WhatsNewEntry> &entries,
                                                const QList<WhatsNewVersion> &shown) {
    if (shown.contains(running)) {
        return std::nullopt;
    }
    if (const std::optional<qsizetype> exact = indexOf(entries, running)) {
        return exact;
    }
    const WhatsNewVersion minorRelease = running.minorRelease();
    if (shown.contains(minorRelease)) {
        return std::nullopt;
    }
    return indexOf(entries, minorRelease);
}

std::optional<qsizetype> WhatsNewRecord::select(const WhatsNewVersion &running,
                                                const QList<WhatsNewEntry> &entries) const {
    return select(running, entries, shownVersions());
}
