/*
 * Connects the shell to the application object: it fills a set of callbacks, makes the menus from
 * them and registers three window kinds. Menu actions reach the application object and the
 * preferences through these callbacks, and the caller's extras, where set, replace the defaults
 * for the knowledge base and the file picker. The call itself constructs no window; the factories
 * do that when they are run.
 */
#include "shell/menusetup.h"

#include "platform/runningapps.h"
#include "shell/appmenus.h"
#include "shell/feedbackwindow.h"
#include "shell/logfilepicker.h"
#include "shell/messagewindow.h"
#include "shell/newprocess.h"
#include "shell/tileapp.h"
#include "storage/alertqueue.h"
#include "storage/arguments.h"
#include "storage/preferencesmodel.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

AppMenus *MenuSetup::attach(TileApp &app, PreferencesModel *preferences, UpdateController *updater,
                            const Extras &extras) {
    // The callbacks outlive this call, so they hold guarded pointers: once the application object
    // or the preferences are destroyed, they do nothing or return an empty list.
    QPointer<TileApp> tileApp(&app);
    QPointer<PreferencesModel> store(preferences);
    const auto openTileWindow = [tileApp](const QString &name, bool activate) {
        if (tileApp) {
            tileApp->openTileWindow(name, activate);
        }
    };

    AppMenuHooks hooks;
    hooks.openWindow = [tileApp](const QString &id) {
        if (tileApp) {
            tileApp->openWindow(id, true);
        }
    };
    // Without an opener of its own the kind opens plainly, on its default article.
    hooks.openKnowledge = extras.openKnowledge ? extras.openKnowledge : [tileApp](const QString &) {
        if (tileApp) {
            tileApp->openWindow(u"kb"_qs, true);
        }
    };
    hooks.openTileWindow = openTileWindow;
    hooks.closeWindows = [tileApp](const QString &prefix, int count) {
        if (tileApp) {
            tileApp->closeWindows(prefix, count);
        }
    };
    hooks.openSettings = [tileApp] {
        if (tileApp) {
            tileApp->openSettings();
        }
    };
    hooks.quit = [tileApp] {
        if (tileApp) {
            tileApp->quit();
        }
    };
    hooks.selectFile = extras.selectFile ? extras.selectFile : [] {
        return LogFilePicker::selectFile(QApplication::activeWindow());
    };
    // Reads the store at each call, so the names are those of that moment, in the store's order.
    hooks.recentNames = [store] {
        QStringList names;
        if (store) {
            for (const RecentItem &item : store->recent()) {
                names.append(item.name);
            }
        }
        return names;
    };
    hooks.clearRecent = [store] {
        if (store) {
            store->setRecent({});
        }
    };

    // The hooks must be complete here: they are moved into the menus, and a later assignment would
    // not reach them.
    auto *menus = new AppMenus(std::move(hooks), updater, &app);
    if (preferences != nullptr) {
        QObject::connect(preferences, &PreferencesModel::recentChanged, menus,
                         &AppMenus::refreshRecent);
    }
    app.setWindowInstaller([menus = QPointer<AppMenus>(menus)](QWidget *window) {
        // Other widgets, such as the New App picker, pass through unchanged. On a main window,
        // menuBar() creates the bar if there is none yet.
        if (auto *main = qobject_cast<QMainWindow *>(window); main && menus) {
            menus->install(main->menuBar());
        }
    });

    app.registerKind({
        .id = u"process"_qs,
        .title = u"New App"_qs,
        .registryTitle = u"New App"_qs,
        .size = {400, 210},
        .factory = [openTileWindow]() -> QWidget * {
            // The picker gets a copy of the same guarded opener as the menus, so both open tile
            // windows along one path.
            auto *picker = new NewProcess(openTileWindow, RunningApps::procSource());
            picker->setWindowTitle(u"New App"_qs);
            return picker;
        },
    });
    // Any number at once: nothing in quorbel opens one, and each shows its own message.
    app.registerKind({
        .id = u"MessageWindow"_qs,
        .size = {300, 200},
        .factory = []() -> QWidget * {
            auto *window = new MessageWindow;
            window->setMessage(Arguments::take<AppMessage>());
            return window;
        },
        .single = false,
    });
    // The size repeats FeedbackWindow's contentWidth and contentHeight, which the widget also
    // fixes for itself, so the two places have to change together.
    app.registerKind({
        .id = u"FeedbackWindow"_qs,
        .title = u"Send feedback"_qs,
        .registryTitle = u"Send feedback"_qs,
        .size = {500, 300},
        .factory = []() -> QWidget * { return new FeedbackWindow; },
    });
    return menus;
}
