#pragma once

#include "platform/updatecontroller.h"
#include "platform/webpages.h"
#include "shell/appmenuhooks.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
#include <QMessageBox>
class RecentList;

/// The application's menus, installed on the menu bar of every window: the application menu
/// (About, Check for Updates…, Settings…, Quit), File (the add commands and Recent), Window
/// (the welcome window and the open windows) and Help. One per run, made by the application
/// object; GUI thread.
class AppMenus final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppMenus)

public:
    explicit AppMenus(AppMenuHooks hooks, UpdateController *updater = nullptr,
                      QObject *parent = nullptr);

    /// Adds a fresh set of menus to `bar`; they live as long as the bar.
    void install(QMenuBar *bar);
    /// Rebuilds every Recent submenu; call after the recent list changed.
    void refreshRecent();

    /// "AddApp": the New App picker, or the open one brought forward.
    void addApp();
    /// "AddFile": the log-file panel, then the tile window of the chosen path.
    void addFile();
    /// A recent row: its tile window, then the welcome windows close.
    void openRecent(const QString &name);
    /// "Clear Menu".
    void clearRecent();
    /// Opens one of the configured web pages outside the program.
    void openPage(WebPages::Page page);

    /// Tells the user the outcome of an update check (a message box that does not block).
    void showUpdateResult(const UpdateController::Result &result);
    /// The message that outcome shows.
    static QString updateResultText(const UpdateController::Result &result,
                                    const QString &currentVersion);
    /// The update message on screen, if any.
    QMessageBox *updateMessage() const { return m_updateMessage; }

private:
    QMenu *buildApplicationMenu(QMenuBar *bar);
    QMenu *buildFileMenu(QMenuBar *bar);
    QMenu *buildWindowMenu(QMenuBar *bar);
    QMenu *buildHelpMenu(QMenuBar *bar);
    void openWindow(const QString &id);
    void openKnowledge(const QString &fileName);
    void openUrl(const QUrl &url);
    void about();

    AppMenuHooks m_hooks;
    QPointer<UpdateController> m_updater;
    QList<QPointer<RecentList>> m_recentLists;
    QPointer<QMessageBox> m_updateMessage;
};
