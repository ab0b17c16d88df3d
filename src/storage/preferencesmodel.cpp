#include "storage/preferencesmodel.h"

#include "storage/alertqueue.h"
#include "storage/appfilesystem.h"
#include "storage/settingsfiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

QList<QString> defaultEnabledAutoCaptures() {
    return {QStringLiteral("colon-pair"), QStringLiteral("value-in-quotes")};
}

} // namespace

PreferencesModel::PreferencesModel(const QList<AutoCaptureGroup> &groups, AlertQueue *alertQueue,
                                   QObject *parent)
    : QObject(parent)
    , m_enabledAutoCaptures(QStringLiteral("enabledAutoCaptures"), defaultEnabledAutoCaptures())
    , m_generalStorage(QStringLiteral("general"), GeneralPreferences())
    , m_appsStorage(QStringLiteral("apps"), {})
    , m_recent(QStringLiteral("recent"), {}) {
    // These three are rewritten from their defaults below; keep what the user had for
    // recovery instead of writing over it.
    m_generalStorage.moveAsideIfUnreadable();
    m_enabledAutoCaptures.moveAsideIfUnreadable();
    m_appsStorage.moveAsideIfUnreadable();

    bool stored = m_generalStorage.storeDefaultIfMissing();
    stored = m_enabledAutoCaptures.storeDefaultIfMissing() && stored;
    stored = m_appsStorage.storeDefaultIfMissing() && stored;
    stored = m_recent.storeDefaultIfMissing() && stored;

    m_alertQueue = alertQueue;
    tellAboutFallbackFolder();
    if (!stored) {
        tellAboutFailedWrite(m_generalStorage.url());
    }

    // Start-up reads these two and writes them back only when that changes them: two synced
    // writes at every start would hold back the first window for nothing. What was read is
    // what the run uses, whether or not rewriting it works.
    const QList<QString> read = m_enabledAutoCaptures.value();
    m_autoCapture = mergeEnabledAutoCaptures(groups, QSet<QString>(read.begin(), read.end()));
    QList<QString> enabled;
    for (const AutoCaptureGroup &group : std::as_const(m_autoCapture)) {
        if (group.isEnabled) {
            enabled.append(group.id);
        }
    }
    if (enabled != read) {
        saveEnabledAutoCaptures();
    }
    m_apps = m_appsStorage.value();
    m_appsIndex = makeAppsIndex(m_apps);
}

PreferencesModel::~PreferencesModel() = default;

void PreferencesModel::tellAboutFallbackFolder() {
    // Settings in a temporary folder are lost when the run ends (the first-run onboarding
    // comes back every time), which the user must hear of, once.
    const auto notice = SettingsFiles::takeFallbackNotice();
    if (!notice) {
        return;
    }
    // It says as much as a failed write would.
    m_toldAboutFailedWrite = true;
    const QString used = notice->used.isEmpty() ? QStringLiteral("no folder at all") : notice->used;
    SettingsFiles::printError(
        QStringLiteral("quorbel cannot write to %1; settings are kept in %2 for this run only.")
            .arg(notice->unwritable, used));
    alertCannotSave(QStringLiteral("quorbel cannot write to the folder %1. Until it can, settings "
                                   "are kept in %2 and are lost when quorbel ends.")
                        .arg(notice->unwritable, used));
}

void PreferencesModel::alertCannotSave(const QString &message) {
    if (m_alertQueue) {
        m_alertQueue->add(Alert(QStringLiteral("Settings cannot be saved"), message,
                                {{QStringLiteral("OK"), Alert::Handler()}}));
    }
}

void PreferencesModel::tellAboutFailedWrite(const QString &path) {
    if (m_toldAboutFailedWrite) {
        return;
    }
    m_toldAboutFailedWrite = true;
    const QString folder =
        path.isEmpty() ? QStringLiteral("(no data folder)") : QFileInfo(path).absolutePath();
    alertCannotSave(QStringLiteral("quorbel cannot write to the folder %1 (it may be full or "
                                   "read-only). Changes made now are not kept: the settings show "
                                   "what is stored.")
                        .arg(folder));
}

void PreferencesModel::setAutoCapture(const QList<AutoCaptureGroup> &groups) {
    emit objectWillChange();
    const QList<AutoCaptureGroup> stored = m_autoCapture;
    m_autoCapture = groups;
    if (!saveEnabledAutoCaptures()) {
        m_autoCapture = stored;
    }
    // Also after a failed write: whoever showed the new state shows the stored one again.
    emit autoCaptureChanged(m_autoCapture);
}

void PreferencesModel::setAutoCaptureEnabled(const QString &id, bool enabled) {
    QList<AutoCaptureGroup> groups = m_autoCapture;
    for (AutoCaptureGroup &group : groups) {
        if (group.id == id) {
            group.isEnabled = enabled;
        }
    }
    setAutoCapture(groups);
}

bool PreferencesModel::saveEnabledAutoCaptures() {
    QList<QString> ids;
    for (const AutoCaptureGroup &group : std::as_const(m_autoCapture)) {
        if (group.isEnabled) {
            ids.append(group.id);
        }
    }
    if (!m_enabledAutoCaptures.setValue(ids)) {
        tellAboutFailedWrite(m_enabledAutoCaptures.url());
        return false;
    }
    return true;
}

void PreferencesModel::setGeneral(const GeneralPreferences &preferences) {
    if (!m_generalStorage.setValue(preferences)) {
        tellAboutFailedWrite(m_generalStorage.url());
    }
    emit objectWillChange();
    m_updated = !m_updated;
    emit updatedChanged(m_updated);
}

void PreferencesModel::setApps(const QList<AppSettings> &apps) {
    emit objectWillChange();
    if (m_appsStorage.setValue(apps)) {
        m_apps = apps;
        // Rebuilt here rather than on a worker: a text that creates two tiles for a new app
        // looks the app up between the two, and a late index would let it add the entry twice.
        m_appsIndex = makeAppsIndex(m_apps);
    } else {
        tellAboutFailedWrite(m_appsStorage.url());
    }
    // Also after a failed write: whoever showed the new state shows the stored one again.
    emit appsChanged(m_apps);
}

std::optional<AppSettings> PreferencesModel::appSettings(const QString &processName) const {
    const auto it = m_appsIndex.constFind(processName);
    if (it == m_appsIndex.constEnd()) {
        return std::nullopt;
    }
    return it.value();
}

void PreferencesModel::setRecent(const QList<RecentItem> &recent) {
    if (!m_recent.setValue(recent)) {
        tellAboutFailedWrite(m_recent.url());
    }
    emit objectWillChange();
    emit recentChanged();
}

void PreferencesModel::addRecent(const QString &name) {
    QList<RecentItem> items = recent();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).name == name) {
            RecentItem item = items.takeAt(i);
            // The list is written first without the item and then with it in front, so listeners
            // hear of two changes. The length ends as it began, so this branch does no trimming.
            setRecent(items);
            item.lastOpened = QDateTime::currentDateTimeUtc();
            items.prepend(item);
            setRecent(items);
            return;
        }
    }
    items.prepend(RecentItem{name, QDateTime::currentDateTimeUtc(), RecentItem::kindFor(name)});
    setRecent(items);
    // With 10 items stored, a new name makes 11; trimRecent then keeps the first 10, which drops
    // the item at the end.
    trimRecent();
}

void PreferencesModel::trimRecent() {
    const QList<RecentItem> items = recent();
    if (items.size() > maximumRecent) {
        setRecent(items.first(maximumRecent));
    }
}

void PreferencesModel::removeApps(const std::optional<QSet<QString>> &names) {
    QList<AppSettings> remaining = m_apps;
    QSet<QString> handled;
    const AppFileSystem files;
    for (const AppSettings &entry : std::as_const(m_apps)) {
        // No set of names means every app. A name already handled is passed over, so its file is
        // tried once even when several entries share it.
        if ((names && !names->contains(entry.processName)) || handled.contains(entry.processName)) {
            continue;
        }
        handled.insert(entry.processName);
        // A folder that cannot even be made holds no window file, and an app that never had
        // one is no error either. A file that stays would come back with the app's next window,
        // so its entry stays too and the user still sees the app listed.
        if (const auto path = files.path(AppFileSystem::fileName(entry.processName),
                                         AppFileSystem::Folder::persisted)) {
            QFile file(*path);
            // A failed remove counts only if something is still there. exists() follows links and
            // is false for a link whose target is gone, so isSymLink catches that case.
            if (!file.remove() && (QFileInfo::exists(*path) || QFileInfo(*path).isSymLink())) {
                SettingsFiles::printError(
                    QStringLiteral("Could not delete the saved layout of %1 (%2): %3")
                        .arg(entry.processName, *path, file.errorString()));
                continue;
            }
        }
        remaining.removeIf(
            [&](const AppSettings &other) { return other.processName == entry.processName; });
    }
    setApps(remaining);
}

void PreferencesModel::setPreferencesSelectedTab(int tab) {
    emit objectWillChange();
    m_preferencesSelectedTab = tab;
    emit preferencesSelectedTabChanged(m_preferencesSelectedTab);
}

void PreferencesModel::setPreferencesSelectedProcessName(const std::optional<QString> &name) {
    emit objectWillChange();
    m_preferencesSelectedProcessName = name;
    emit preferencesSelectedProcessNameChanged(m_preferencesSelectedProcessName);
}

void PreferencesModel::requestSettingsWindow(int tab, const std::optional<QString> &processName) {
    // The choices are in place before the request goes out, so whoever opens the window finds
    // them. Without a process name the earlier selection stays.
    setPreferencesSelectedTab(tab);
    if (processName) {
        setPreferencesSelectedProcessName(processName);
    }
    showSettingsWindow();
}

void PreferencesModel::showSettingsWindow() {
    emit settingsWindowRequested();
}

QList<AutoCaptureGroup>
PreferencesModel::mergeEnabledAutoCaptures(const QList<AutoCaptureGroup> &groups,
                                           const QSet<QString> &enabled) {
    QList<AutoCaptureGroup> merged = groups;
    for (AutoCaptureGroup &group : merged) {
        // The stored ids can only switch groups on: a group that comes enabled stays enabled even
        // if its id is not in the set.
        group.isEnabled = group.isEnabled || enabled.contains(group.id);
    }
    return merged;
}

QHash<QString, AppSettings> PreferencesModel::makeAppsIndex(const QList<AppSettings> &apps) {
    QHash<QString, AppSettings> index;
    for (const AppSettings &entry : apps) {
        index.insert(entry.processName, entry);
    }
    return index;
}
