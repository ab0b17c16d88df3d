/*
 * Builds the four menus of a menu bar and turns a chosen item into a call on the hooks given at
 * construction. Commands with an empty hook mostly do nothing, while Quit, About and the page
 * address have a fallback here. Installing on several bars creates separate menus that share the
 * hooks, and their recent lists are collected so that one refresh reaches them all. Outcomes of
 * update checks arrive by signal and end in a message box, which is remembered so that a newer
 * outcome can replace it.
 */
#include "shell/appmenus.h"

#include "platform/mainqueue.h"
#include "shell/checkforupdatesview.h"
#include "shell/checkforupdatesviewmodel.h"
#include "shell/recentitemview.h"
#include "shell/recentlist.h"
#include "storage/localizable.h"
#include "uikit/lazyiconengine.h"
#include "uikit/symbolimage.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <limits>

namespace {

QString text(const char16_t *key) {
    return Localizable::string(QString::fromUtf16(key));
}

// The key gives both the displayed text and the object name. The connection ends when `context` is
// destroyed, so an action that captures `this` must pass it as the context. The item is returned
// so that callers can add a role or an icon.
QAction *addItem(QMenu *menu, const QString &key, const QKeySequence &shortcut,
                 const QObject *context, std::function<void()> action) {
    QAction *item = menu->addAction(Localizable::string(key));
    item->setObjectName(key);
    item->setShortcut(shortcut);
    QObject::connect(item, &QAction::triggered, context,
                     [action = std::move(action)] { action(); });
    return item;
}

// The window list of the Window menu: every visible top-level window with a title.
void fillWindowList(QMenu *menu, QAction *separator) {
    // Works on a copy of the action list, so removing rows from the menu does not shift the
    // indexes. The rows after the separator are those of the previous opening.
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = actions.indexOf(separator) + 1; i < actions.size(); ++i) {
        menu->removeAction(actions.at(i));
        // Removing an action from a menu does not delete it; deferring the deletion lets any
        // signal it is still delivering finish.
        actions.at(i)->deleteLater();
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible() || window->windowTitle().isEmpty() ||
            window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) {
            continue;
        }
        QString label = window->windowTitle();
        // A single ampersand would mark a shortcut letter, so a title "R&D" becomes "R&&D" and is
        // shown as "R&D".
        label.replace(u'&', u"&&"_qs);
        QAction *item = menu->addAction(label);
        item->setCheckable(true);
        item->setChecked(window == QApplication::activeWindow());
        // The window may be closed while its row still exists; the guarded pointer then turns null
        // and the row does nothing.
        QPointer<QWidget> target(window);
        QObject::connect(item, &QAction::triggered, menu, [target] {
            if (!target.isNull()) {
                target->showNormal();
                target->raise();
                target->activateWindow();
            }
        });
    }
    // The old list still gives the separator's position, since only rows after it changed. With
    // the separator at index 1, a menu of 2 actions hides it (2 < 2 is false) and one window row
    // shows it (2 < 3).
    separator->setVisible(actions.indexOf(separator) + 1 < menu->actions().size());
}

} // namespace

AppMenus::AppMenus(AppMenuHooks hooks, UpdateController *updater, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_updater(updater) {
    // The updater is optional; without one no check result arrives by this signal.
    if (m_updater != nullptr) {
        connect(m_updater.data(), &UpdateController::checkFinished, this,
                &AppMenus::showUpdateResult);
    }
}

// The order of these calls is the order of the menus on the bar.
void AppMenus::install(QMenuBar *bar) {
    buildApplicationMenu(bar);
    buildFileMenu(bar);
    buildWindowMenu(bar);
    buildHelpMenu(bar);
}

QMenu *AppMenus::buildApplicationMenu(QMenuBar *bar) {
    QMenu *menu = bar->addMenu(text(u"AppMenu"));
    menu->setObjectName(u"AppMenu"_qs);
    QAction *aboutItem = addItem(menu, u"About quorbel"_qs, {}, this, [this] { about(); });
    // Menu roles let Qt move About, Settings and Quit to the system's application menu on macOS.
    aboutItem->setMenuRole(QAction::AboutRole);

    // A new view model with every set of menus; it starts disabled and follows the controller
    // from the next turn on, as the item would once shown.
    auto *model = new CheckForUpdatesViewModel(false, menu);
    auto *updates = new CheckForUpdatesView(model, m_updater, menu);
    updates->action()->setObjectName(u"Check for Updates…"_qs);
    menu->addAction(updates->action());
    // The menu and its view may be gone before the posted call runs, hence the guarded pointer.
    QPointer<CheckForUpdatesView> follow(updates);
    MainQueue::post([follow] {
        if (!follow.isNull()) {
            follow->followCanCheck();
        }
    });

    menu->addSeparator();
    addItem(menu, u"Settings…"_qs, QKeySequence(Qt::CTRL | Qt::Key_Comma), this, [this] {
        if (m_hooks.openSettings) {
            m_hooks.openSettings();
        }
    })->setMenuRole(QAction::PreferencesRole);
    menu->addSeparator();
    addItem(menu, u"Quit quorbel"_qs, QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] {
        if (m_hooks.quit) {
            m_hooks.quit();
        } else {
            QCoreApplication::quit();
        }
    })->setMenuRole(QAction::QuitRole);
    return menu;
}

QMenu *AppMenus::buildFileMenu(QMenuBar *bar) {
    QMenu *menu = bar->addMenu(text(u"File"));
    menu->setObjectName(u"File"_qs);
    // Drawn in the menu's own text colour, so that the symbol stays visible on a dark menu;
    // rendered when the menu first opens.
    const QIcon plus = LazyIconEngine::icon([color = menu->palette().color(QPalette::WindowText)] {
        QIcon icon;
        // Pixmaps for two pixel ratios let QIcon pick one that suits normal or high-density
        // screens.
        for (qreal ratio : {1.0, 2.0}) {
            icon.addPixmap(SymbolImage::pixmap(u"plus"_qs, 16, color, ratio));
        }
        return icon;
    });
    addItem(menu, u"AddApp"_qs, QKeySequence(Qt::CTRL | Qt::Key_N), this, [this] {
        addApp();
    })->setIcon(plus);
    addItem(menu, u"AddFile"_qs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this, [this] {
        addFile();
    })->setIcon(plus);
    auto *recent = new RecentList(menu, {m_hooks.recentNames,
                                         [this](const QString &name) { openRecent(name); },
                                         [this] {
                                             clearRecent();
                                         }});
    // Kept as a guarded pointer, so a list destroyed along with its menu leaves a null entry
    // rather than a dangling one.
    m_recentLists.append(recent);
    return menu;
}

QMenu *AppMenus::buildWindowMenu(QMenuBar *bar) {
    QMenu *menu = bar->addMenu(text(u"Window"));
    menu->setObjectName(u"Window"_qs);
    addItem(menu, u"ShowWelcomeWindow"_qs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), this,
            [this] { openWindow(u"WelcomeWindow"_qs); });
    QAction *separator = menu->addSeparator();
    separator->setObjectName(u"windowList"_qs);
    separator->setVisible(false);
    // The rows are rebuilt just before the menu shows, so windows opened, closed or renamed in
    // between need no tracking.
    connect(menu, &QMenu::aboutToShow, menu,
            [menu, separator] { fillWindowList(menu, separator); });
    return menu;
}

QMenu *AppMenus::buildHelpMenu(QMenuBar *bar) {
    QMenu *menu = bar->addMenu(text(u"Help"));
    menu->setObjectName(u"Help"_qs);
    addItem(menu, u"KnowledgeBase"_qs, QKeySequence(Qt::CTRL | Qt::Key_Question), this,
            [this] { openKnowledge(QString()); });
    menu->addSeparator();
    addItem(menu, u"AppOnboarding"_qs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), this,
            [this] { openWindow(u"OnBoarding"_qs); });
    addItem(menu, u"QuickStart"_qs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), this,
            [this] { openKnowledge(u"getting-started-zentra.md"_qs); });
    addItem(menu, u"SampleApp"_qs, {}, this, [this] { openPage(WebPages::Page::SampleApp); });
    menu->addSeparator();
    addItem(menu, u"SendFeedback"_qs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this,
            [this] { openWindow(u"FeedbackWindow"_qs); });
    menu->addSeparator();
    addItem(menu, u"Credits"_qs, {}, this, [this] { openKnowledge(u"credits.md"_qs); });
    addItem(menu, u"Privacy Note"_qs, {}, this, [this] { openPage(WebPages::Page::PrivacyNote); });
    addItem(menu, u"EULA"_qs, {}, this, [this] { openPage(WebPages::Page::LicenceAgreement); });
    return menu;
}

void AppMenus::refreshRecent() {
    // Drops lists that have been destroyed, which is why the loop can call rebuild() without a
    // null check.
    m_recentLists.removeAll(nullptr);
    for (const auto &list : std::as_const(m_recentLists)) {
        list->rebuild();
    }
}

void AppMenus::addApp() {
    openWindow(u"process"_qs);
}

void AppMenus::addFile() {
    if (!m_hooks.selectFile) {
        return;
    }
    const std::optional<QString> path = m_hooks.selectFile();
    // A cancelled panel gives no value; an empty path is treated the same way.
    if (path && !path->isEmpty() && m_hooks.openTileWindow) {
        m_hooks.openTileWindow(*path, true);
    }
}

void AppMenus::openRecent(const QString &name) {
    if (m_hooks.openTileWindow) {
        m_hooks.openTileWindow(name, true);
    }
    // closeWindows defers once more, so the welcome window goes two turns after the choice.
    MainQueue::post([closeWindows = m_hooks.closeWindows] {
        // The hook was copied into the lambda, so this call does not depend on the menus object
        // still existing.
        if (closeWindows) {
            // The largest int serves as "no limit" on how many windows with this title prefix are
            // closed.
            closeWindows(u"Welcome"_qs, std::numeric_limits<int>::max());
        }
    });
}

void AppMenus::clearRecent() {
    if (m_hooks.clearRecent) {
        m_hooks.clearRecent();
    }
    // Runs after the stored list is emptied, so the rebuild follows the change; it also runs when
    // there is no hook.
    refreshRecent();
}

void AppMenus::openPage(WebPages::Page page) {
    const QString address =
        m_hooks.pageAddress ? m_hooks.pageAddress(page) : WebPages::address(page);
    const QUrl url = WebPages::url(page, address);
    // An address that yields an empty URL opens nothing, and the user gets no message.
    if (!url.isEmpty()) {
        openUrl(url);
    }
}

void AppMenus::openWindow(const QString &id) {
    if (m_hooks.openWindow) {
        m_hooks.openWindow(id);
    }
}

void AppMenus::openKnowledge(const QString &fileName) {
    if (m_hooks.openKnowledge) {
        m_hooks.openKnowledge(fileName);
    }
}

void AppMenus::openUrl(const QUrl &url) {
    m_hooks.openUrl.open(url);
}

void AppMenus::about() {
    if (m_hooks.about) {
        m_hooks.about();
        return;
    }
    // Fills the version and then the build number into the text, and blocks until the box is
    // closed, unlike the update message.
    QMessageBox::about(
        QApplication::activeWindow(), text(u"About quorbel"),
        text(u"AboutText")
            .arg(QStringLiteral(QUORBEL_VERSION), QStringLiteral(QUORBEL_BUILD_NUMBER)));
}

QString AppMenus::updateResultText(const UpdateController::Result &result,
                                   const QString &currentVersion) {
    switch (result.status) {
    case UpdateController::Status::NotConfigured:
        return text(u"UpdatesNotConfigured");
    case UpdateController::Status::UpToDate:
        return text(u"UpToDate").arg(currentVersion);
    case UpdateController::Status::UpdateAvailable:
        // The new version fills the first placeholder and the current one the second: with 1.4 on
        // offer and 1.3 running, %1 is 1.4 and %2 is 1.3. Translations may reorder the
        // placeholders but must keep these meanings.
        return text(u"UpdateAvailable").arg(result.version, currentVersion);
    case UpdateController::Status::Failed:
        return Localizable::string(result.errorKey);
    }
    // Reached for a status outside the listed cases. Leaving out a default lets the compiler warn
    // when a new status is added without a text.
    return {};
}

void AppMenus::showUpdateResult(const UpdateController::Result &result) {
    // Closes the previous message first, so repeated checks do not pile up boxes. The pointer is
    // null once the user has dismissed the box, because it deletes itself on close.
    if (!m_updateMessage.isNull()) {
        m_updateMessage->close();
    }
    auto *box = new QMessageBox(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(text(u"UpdatesTitle"));
    box->setIcon(result.status == UpdateController::Status::Failed ? QMessageBox::Warning
                                                                   : QMessageBox::Information);
    box->setText(updateResultText(result, QStringLiteral(QUORBEL_VERSION)));
    box->setStandardButtons(QMessageBox::Ok);
    // The extra button needs both an available update and a valid page; otherwise the box offers
    // just OK.
    if (result.status == UpdateController::Status::UpdateAvailable && result.page.isValid()) {
        QPushButton *open = box->addButton(text(u"OpenUpdatePage"), QMessageBox::AcceptRole);
        open->setObjectName(u"OpenUpdatePage"_qs);
        // Copied because the click comes after this method has returned, when the referenced
        // result may no longer exist.
        const QUrl page = result.page;
        connect(open, &QPushButton::clicked, this, [this, page] { openUrl(page); });
        box->setDefaultButton(open);
    }
    m_updateMessage = box;
    // Returns at once instead of waiting for an answer, so the box has to live on the heap and
    // manage its own deletion.
    box->open();
}
