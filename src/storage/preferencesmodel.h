#pragma once

#include "engine/autocapturegroup.h"
#include "storage/alertqueue.h"
#include "storage/appsettings.h"
#include "storage/diskstored.h"
#include "storage/generalpreferences.h"
#include "storage/recentitem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

/// The app-wide store of the user's choices: the auto-capture groups with their on/off state,
/// the general preferences, the per-app settings with their name index, the recent list and
/// the settings window's requested tab and app. One per run, made by the application object
/// and handed to every window. Lives on the GUI thread; only `general()` may be called from
/// any thread.
class PreferencesModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesModel)
    Q_PROPERTY(QList<AutoCaptureGroup> autoCapture READ autoCapture WRITE setAutoCapture NOTIFY
                   autoCaptureChanged)
    Q_PROPERTY(bool updated READ updated NOTIFY updatedChanged)
    Q_PROPERTY(QList<AppSettings> apps READ apps WRITE setApps NOTIFY appsChanged)
    Q_PROPERTY(int preferencesSelectedTab READ preferencesSelectedTab WRITE
                   setPreferencesSelectedTab NOTIFY preferencesSelectedTabChanged)
    Q_PROPERTY(
        std::optional<QString> preferencesSelectedProcessName READ preferencesSelectedProcessName
            WRITE setPreferencesSelectedProcessName NOTIFY preferencesSelectedProcessNameChanged)

public:
    /// Most items the recent list keeps once a new name is added.
    static constexpr int maximumRecent = RecentItem::maximumCount;

    /// Loads the store: writes each missing settings file, merges the stored enabled ids into
    /// `groups` (rewriting "enabledAutoCaptures") and loads the apps (rewriting "apps"). A
    /// settings file that cannot be read is first moved aside beside itself.
    PreferencesModel(const QList<AutoCaptureGroup> &groups, AlertQueue *alertQueue,
                     QObject *parent = nullptr);
    ~PreferencesModel() override;

    // Auto-capture groups (published). Every assignment rewrites the enabled ids; when that
    // write fails the groups stay as stored and are published again as they are.
    const QList<AutoCaptureGroup> &autoCapture() const { return m_autoCapture; }
    void setAutoCapture(const QList<AutoCaptureGroup> &groups);
    /// Switches the group `id` on or off (an assignment of the whole list).
    void setAutoCaptureEnabled(const QString &id, bool enabled);
    /// The stored enabled ids ("enabledAutoCaptures").
    QStringList enabledAutoCaptures() const { return m_enabledAutoCaptures.value(); }

    // General preferences ("general").
    /// The current record; safe from any thread (log sources read it for every record).
    GeneralPreferences general() const { return m_generalStorage.value(); }
    GeneralPreferences generalStorage() const { return general(); }
    /// Writes the whole record (GUI thread), then flips `updated`, also when the write failed.
    void setGeneral(const GeneralPreferences &preferences);
    /// Flipped after every write of the general preferences.
    bool updated() const { return m_updated; }

    // Per-app settings (published "apps"; index rebuilt at once, on the GUI thread).
    const QList<AppSettings> &apps() const { return m_apps; }
    /// Writes the "apps" file, then takes the list and rebuilds the index before returning.
    /// When the write fails the stored list stays and is published again as it is.
    void setApps(const QList<AppSettings> &apps);
    /// Process name → its entry (the last of several with one name).
    const QHash<QString, AppSettings> &appsIndex() const { return m_appsIndex; }
    std::optional<AppSettings> appSettings(const QString &processName) const;

    // Recent list ("recent"), newest first.
    QList<RecentItem> recent() const { return m_recent.value(); }
    /// Writes the list, then sends the store's change notification.
    void setRecent(const QList<RecentItem> &recent);
    /// Records `name` (process name or absolute file path) as most recently opened.
    void addRecent(const QString &name);
    /// Keeps the 10 newest items when the list holds more.
    void trimRecent();

    /// Forgets the named apps (every app when none), deleting their window files. An app whose
    /// window file exists and cannot be deleted is kept, and the failure printed; a missing file
    /// is no error. Always rewrites "apps"; when that fails every app stays listed.
    void removeApps(const std::optional<QSet<QString>> &names = std::nullopt);

    // The settings window's requested tab (a `PreferencesTab` number) and app (published).
    int preferencesSelectedTab() const { return m_preferencesSelectedTab; }
    void setPreferencesSelectedTab(int tab);
    const std::optional<QString> &preferencesSelectedProcessName() const {
        return m_preferencesSelectedProcessName;
    }
    void setPreferencesSelectedProcessName(const std::optional<QString> &name);
    /// Writes the tab (and, when given, the app), then asks for the settings window.
    void requestSettingsWindow(int tab, const std::optional<QString> &processName = std::nullopt);
    /// Asks for the settings window without choosing a tab: it opens or comes forward at the
    /// tab last asked for.
    void showSettingsWindow();

    /// The first settings write of the run that fails raises one alert naming the folder; a
    /// failed write changes nothing, so what the store shows is what is stored.
    /// The queue given at construction (held weakly).
    AlertQueue *alertQueue() const { return m_alertQueue; }

    /// A copy of `groups` in order, each enabled when its id is in `enabled` or when it
    /// already is.
    static QList<AutoCaptureGroup> mergeEnabledAutoCaptures(const QList<AutoCaptureGroup> &groups,
                                                            const QSet<QString> &enabled);
    /// Name → entry; a later entry with the same name replaces an earlier one.
    static QHash<QString, AppSettings> makeAppsIndex(const QList<AppSettings> &apps);

signals:
    /// The store's change notification: sent for every published write and after every write
    /// of the recent list.
    void objectWillChange();
    void autoCaptureChanged(const QList<AutoCaptureGroup> &groups);
    void updatedChanged(bool updated);
    void appsChanged(const QList<AppSettings> &apps);
    void recentChanged();
    void preferencesSelectedTabChanged(int tab);
    void preferencesSelectedProcessNameChanged(const std::optional<QString> &name);
    /// Someone asked for the settings window at the tab now in `preferencesSelectedTab`; the
    /// shell opens it or brings it forward.
    void settingsWindowRequested();

private:
    void tellAboutFallbackFolder();
    /// Tells the user, once per run, that a settings file in `path`'s folder cannot be written.
    void tellAboutFailedWrite(const QString &path);
    /// The alert of both, with its one button.
    void alertCannotSave(const QString &message);
    bool saveEnabledAutoCaptures();

    QList<AutoCaptureGroup> m_autoCapture;
    DiskStored<QList<QString>> m_enabledAutoCaptures;
    DiskStored<GeneralPreferences> m_generalStorage;
    bool m_updated = false;
    QList<AppSettings> m_apps;
    DiskStored<QList<AppSettings>> m_appsStorage;
    QHash<QString, AppSettings> m_appsIndex;
    QPointer<AlertQueue> m_alertQueue;
    bool m_toldAboutFailedWrite = false;
    int m_preferencesSelectedTab = 0;
    std::optional<QString> m_preferencesSelectedProcessName;
    DiskStored<QList<RecentItem>> m_recent;
};
