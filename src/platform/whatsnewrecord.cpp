#include "platform/whatsnewrecord.h"

#include <QSet>
#include <QSettings>

#include <algorithm>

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
    QSet<WhatsNewVersion> seen;
    // A hand-edited or foreign value that is no version is skipped, never an error; a damaged
    // record of any length is read once, in one pass.
    for (const QString &text : m_settings.value(settingsKey()).toStringList()) {
        if (const std::optional<WhatsNewVersion> version = WhatsNewVersion::parse(text)) {
            if (!seen.contains(*version)) {
                seen.insert(*version);
                versions.append(*version);
            }
        }
    }
    return versions;
}

bool WhatsNewRecord::contains(const WhatsNewVersion &version) const {
    const QStringList texts = m_settings.value(settingsKey()).toStringList();
    return std::any_of(texts.begin(), texts.end(), [&version](const QString &text) {
        return WhatsNewVersion::parse(text) == version;
    });
}

bool WhatsNewRecord::add(const WhatsNewVersion &version) {
    QList<WhatsNewVersion> versions = shownVersions();
    if (versions.contains(version)) {
        return true;
    }
    versions.append(version);
    QStringList texts;
    texts.reserve(versions.size());
    for (const WhatsNewVersion &shown : std::as_const(versions)) {
        texts.append(shown.toString());
    }
    m_settings.setValue(settingsKey(), texts);
    m_settings.sync();
    // The status keeps the first error met; a damaged file read earlier is no failed write.
    return m_settings.status() != QSettings::AccessError;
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
    // Only two versions matter to the rule; the rest of the record is never looked at.
    QList<WhatsNewVersion> shown;
    for (const WhatsNewVersion &version : {running, running.minorRelease()}) {
        if (contains(version)) {
            shown.append(version);
        }
    }
    return select(running, entries, shown);
}
