#pragma once

#include "engine/capturegroups.h"
#include "settings/settingswindow.h"
#include "storage/alertqueue.h"
#include "storage/diskstoredchannel.h"
#include "storage/generalpreferences.h"
#include "storage/preferencesmodel.h"
#include "storage/storagetestsupport.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

/// A fresh data folder, files seeded into it before the store loads, the store itself and a
/// settings window over it.
class SettingsFixture {
public:
    SettingsFixture() = default;
    SettingsFixture(const SettingsFixture &) = delete;
    SettingsFixture &operator=(const SettingsFixture &) = delete;
    ~SettingsFixture() {
        delete window.data();
        store.reset();
    }

    QString settingsFile(const QString &key) const {
        return home.storage() + QStringLiteral("/defaults-") + key + QStringLiteral(".json");
    }
    /// Writes a settings file as a user editing it by hand would.
    void seed(const QString &key, const QJsonValue &value) const {
        writeFile(settingsFile(key), value.isArray() ? QJsonDocument(value.toArray()).toJson()
                                                     : QJsonDocument(value.toObject()).toJson());
    }
    QJsonValue stored(const QString &key) const {
        const QJsonDocument document = QJsonDocument::fromJson(readFile(settingsFile(key)));
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    QJsonObject storedGeneral() const { return stored(QStringLiteral("general")).toObject(); }

    /// Loads the store from the seeded files; `groups` defaults to the built-in ones.
    PreferencesModel *load(const QList<AutoCaptureGroup> &groups = CaptureGroups::builtIn()) {
        store = std::make_unique<PreferencesModel>(groups, &queue);
        // The latest announced key is no longer "apps", so showing the Apps tab prunes nothing
        // unless a test writes the apps.
        store->setGeneral(store->generalStorage());
        return store.get();
    }

    /// A shown settings window over the store, at the tab the store asks for.
    SettingsWindow *open(TileApp *app = nullptr, AppsView::CurrentApp currentApp = {}) {
        window = new SettingsWindow(store.get(), app, std::move(currentApp));
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) {
            qWarning("the settings window was not exposed");
        }
        return window;
    }

    int currentTab() const { return window->tabs()->currentIndex(); }
    template <typename T = QCheckBox>
    T *control(const QString &name) const {
        return window->findChild<T *>(name);
    }

    TemporaryDataHome home;
    AlertQueue queue;
    std::unique_ptr<PreferencesModel> store;
    QPointer<SettingsWindow> window;
};

/// How many times `key` was announced, that is, written successfully.
inline int writesOf(const QSignalSpy &spy, const QString &key) {
    int count = 0;
    for (const QList<QVariant> &call : spy) {
        count += call.at(0).toString() == key ? 1 : 0;
    }
    return count;
}
