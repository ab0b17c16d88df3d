#include "shell/tileapp.h"

#include "platform/mainqueue.h"
#include "platform/notifications.h"
#include "platform/urlrouter.h"
#include "shell/openprocessnames.h"
#include "shell/placeholderwindow.h"
#include "shell/tilesarguments.h"
#include "storage/arguments.h"
#include "storage/launchconfiguration.h"
#include "storage/localizable.h"
#include "storage/openwindows.h"
#include "welcome/onboardingwindow.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace {

TileApp *instance = nullptr;

const char *kindProperty = "quorbelWindowKind";

QString placeholderText(const QString &what) {
    return QStringLiteral("The %1 comes with a later version of quorbel.").arg(what);
}

} // namespace

TileApp::TileApp(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services)) {
    const auto placeholder = [](const QString &title, const QString &what, QSize size) {
        return [=]() -> QWidget * {
            return new PlaceholderWindow(title, placeholderText(what), size);
        };
    };
    // The order is the application's declaration order; the first kind is the URL listener,
    // whose work is done by handleUrl without a window of its own.
    m_kinds = {
        {QStringLiteral("EventListener"),
         Localizable::string(QStringLiteral("Event listener")),
         {},
         {0, 0},
         {}},
        {QStringLiteral("OnBoarding"), OnBoardingWindow::windowTitleText(),
         OnBoardingWindow::windowTitleText(), OnBoardingWindow::contentSize,
         // The application hands in its preferences (main); without them the automatic tiles
         // step lists no groups.
         [] {
             return new OnBoardingWindow(nullptr);
         }},
        // The knowledge window comes from its own folder (main() sets its factory); it never
        // enters the registry and is found by its title beginning "Knowledge".
        {QStringLiteral("kb"), QStringLiteral("Knowledge Base"), {}, {820, 580}, {}},
        {QStringLiteral("new"), {}, {}, {}, {}},
        // The welcome window plugs in through setWindowFactory (WelcomeSetup).
        {QStringLiteral("WelcomeWindow"),
         QStringLiteral("Welcome to quorbel"),
         QStringLiteral("Welcome to quorbel"),
         {600, 400},
         {}},
        {QStringLiteral("process"),
         QStringLiteral("New App"),
         QStringLiteral("New App"),
         {400, 210},
         placeholder(QStringLiteral("New App"), QStringLiteral("New App picker"), {400, 210})},
        {QStringLiteral("MessageWindow"),
         {},
         {},
         {300, 200},
         placeholder(QString(), QStringLiteral("message window"), {300, 200})},
        // The settings window plugs in its own factory (SettingsWindow::install).
        {QStringLiteral("Settings"),
         QStringLiteral("Settings"),
         QStringLiteral("Settings"),
         {600, 420},
         {}},
        {QStringLiteral("FeedbackWindow"),
         QStringLiteral("Send feedback"),
         QStringLiteral("Send feedback"),
         {500, 300},
         placeholder(QStringLiteral("Send feedback"), QStringLiteral("feedback window"),
                     {500, 300})},
    };
    m_tileWindowFactory = [](const LaunchArguments &arguments) -> QWidget * {
        auto *window =
            new PlaceholderWindow(QStringLiteral("Tile: ") + arguments.processName,
                                  placeholderText(QStringLiteral("tile grid")), {198, 137});
        window->setProperty(processNameProperty, arguments.processName);
        return window;
    };
    if (!instance) {
        instance = this;
    }
}

TileApp::~TileApp() {
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        delete window.data();
    }
    if (instance == this) {
        instance = nullptr;
    }
}

TileApp *TileApp::shared() {
    return instance;
}

void TileApp::setWindowFactory(const QString &id, Factory factory) {
    // The first kind of that id takes it, as kind() finds the first: moving it on to a later
    // one would leave that one an empty factory.
    for (WindowKind &entry : m_kinds) {
        if (entry.id == id) {
            // Ids are unique; stopping here also keeps the moved-from factory unused.
            entry.factory = std::move(factory);
            return;
        }
    }
}

void TileApp::setTileWindowFactory(TileWindowFactory factory) {
    m_tileWindowFactory = std::move(factory);
}

void TileApp::setWindowInstaller(std::function<void(QWidget *)> installer) {
    m_installer = std::move(installer);
}

void TileApp::setServices(Services services) {
    m_services = std::move(services);
}

const TileApp::WindowKind *TileApp::kind(const QString &id) const {
    for (const WindowKind &entry : m_kinds) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

void TileApp::openWindow(const QString &id, bool focusIfOpen) {
    if (focusIfOpen) {
        if (const std::optional<QString> title = OpenWindows::title(id)) {
            forEachWindow(*title, &TileApp::bringToFront);
            return;
        }
    }
    openUrl(UrlRouter::windowUrl(id));
}

void TileApp::openUrl(const QString &url) {
    if (!UrlRouter::isOwnUrl(url)) {
        return;
    }
    MainQueue::post(this, [this, url] { handleUrl(url); });
}

void TileApp::handleUrl(const QString &url) {
    const UrlRouter::Route route = UrlRouter::route(url);
    switch (route.kind) {
    case UrlRouter::Route::Kind::ignored:
        return;
    case UrlRouter::Route::Kind::tileWindow: {
        const bool focus = m_services.focusReopenedWindow ? m_services.focusReopenedWindow() : true;
        openTileWindow(route.value, focus);
        closeWindows(QStringLiteral("Welcome"), allWindows);
        return;
    }
    case UrlRouter::Route::Kind::window:
        if (route.value == QLatin1String("new")) {
            createTileWindow();
        } else {
            createWindow(route.value);
        }
        return;
    }
}

void TileApp::createWindow(const QString &id) {
    const WindowKind *entry = kind(id);
    if (!entry || !entry->factory) {
        return;
    }
    QWidget *window = entry->factory();
    if (!window) {
        return;
    }
    adopt(window, id);
    window->show();
    emit windowOpened(id, window);
}

void TileApp::createTileWindow() {
    std::optional<QStringList> list;
    if (std::optional<TilesArguments> argument = Arguments::take<TilesArguments>()) {
        list = argument->arguments;
    }
    // Without an argument the tile window would only show "Empty" and close itself, so none
    // is made at all.
    const std::optional<LaunchArguments> arguments = LaunchConfiguration::parse(list);
    if (!arguments || !m_tileWindowFactory) {
        return;
    }
    QWidget *window = m_tileWindowFactory(*arguments);
    if (!window) {
        return;
    }
    if (window->property(processNameProperty).isNull()) {
        window->setProperty(processNameProperty, arguments->processName);
    }
    adopt(window, QStringLiteral("new"));
    window->show();
    tileWindowAppeared(arguments->processName);
    emit windowOpened(QStringLiteral("new"), window);
}

void TileApp::tileWindowAppeared(const QString &name) {
    MainQueue::post(this, [this] {
        const bool onTop = m_services.showOnTop ? m_services.showOnTop() : true;
        applyWindowStyle(onTop, QStringLiteral("Tile"));
        const QList<QWidget *> list = windows();
        if (!list.isEmpty()) {
            list.constLast()->raise();
        }
    });
    if (m_services.addRecent) {
        m_services.addRecent(name);
    }
}

void TileApp::adopt(QWidget *window, const QString &id) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty(kindProperty, id);
    window->installEventFilter(this);
    m_windows.append(window);
    if (m_installer) {
        m_installer(window);
    }
}

bool TileApp::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) {
        return QObject::eventFilter(watched, event);
    }
    auto *window = qobject_cast<QWidget *>(watched);
    // A change of window flags hides and shows the window again; it stays on screen. A
    // spontaneous hide or show comes from the window system (minimising, restoring, another
    // desktop): the window is still open.
    if (!window || !window->isWindow() || m_restyling || event->spontaneous()) {
        return QObject::eventFilter(watched, event);
    }
    const QString id = window->property(kindProperty).toString();
    if (id == QLatin1String("new")) {
        const QString name = window->property(processNameProperty).toString();
        if (event->type() == QEvent::Show) {
            OpenProcessNames::insert(name);
        } else {
            OpenProcessNames::remove(name);
        }
        OpenProcessNames::print();
    }
    const WindowKind *entry = kind(id);
    if (entry && !entry->registryTitle.isEmpty()) {
        if (event->type() == QEvent::Show) {
            OpenWindows::set(entry->id, entry->registryTitle);
        } else {
            OpenWindows::remove(entry->id);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TileApp::tileWindowOpening() const {
    return m_tileWindowOpening;
}

void TileApp::openTileWindow(const QString &name, bool activate) {
    m_tileWindowOpening = true;
    MainQueue::after(this, 1000, [this] { m_tileWindowOpening = false; });

    if (OpenProcessNames::contains(name)) {
        Notifications::shared().postOpenProcessName(name);
        if (activate) {
            focusTileWindow(name);
        }
        // Staying behind the active application needs nothing here: no window is raised.
        return;
    }
    if (!findTileWindow(windows(), name)) {
        Arguments::add(TilesArguments{{name}});
        openUrl(UrlRouter::windowUrl(QStringLiteral("new")));
    }
    if (activate) {
        MainQueue::post(this, [this, name] { focusTileWindow(name); });
    }
}

void TileApp::openSettings() {
    openWindow(QStringLiteral("Settings"));
}

QList<QWidget *> TileApp::windows() const {
    QList<QWidget *> list;
    for (const QPointer<QWidget> &window : m_windows) {
        if (window && window->isVisible()) {
            list.append(window.data());
        }
    }
    return list;
}

QList<QWidget *> TileApp::windowsWithTitlePrefix(const QList<QWidget *> &windows,
                                                 const QString &prefix) {
    QList<QWidget *> selected;
    for (QWidget *window : windows) {
        if (window && window->windowTitle().startsWith(prefix)) {
            selected.append(window);
        }
    }
    return selected;
}

QWidget *TileApp::findTileWindow(const QList<QWidget *> &windows, const QString &name) {
    for (QWidget *window : windows) {
        const QVariant value = window ? window->property(processNameProperty) : QVariant();
        if (value.isValid() && value.toString() == name) {
            return window;
        }
    }
    return nullptr;
}

void TileApp::closeWindows(const QString &prefix, int count) {
    MainQueue::post(this, [this, prefix, count] {
        const QList<QWidget *> selected = windowsWithTitlePrefix(windows(), prefix);
        QList<QPointer<QWidget>> kept;
        for (QWidget *window : selected) {
            if (kept.size() >= count) {
                break;
            }
            kept.append(window);
        }
        for (const QPointer<QWidget> &window : kept) {
            if (window) {
                window->close();
            }
        }
    });
}

void TileApp::forEachWindow(const QString &prefix, std::function<void(QWidget *)> action) {
    MainQueue::post(this, [this, prefix, action = std::move(action)] {
        QList<QPointer<QWidget>> selected;
        for (QWidget *window : windowsWithTitlePrefix(windows(), prefix)) {
            selected.append(window);
        }
        for (const QPointer<QWidget> &window : selected) {
            if (window) {
                action(window.data());
            }
        }
    });
}

void TileApp::applyWindowStyle(bool onTop, const QString &prefix) {
    for (QWidget *window : windowsWithTitlePrefix(windows(), prefix)) {
        Qt::WindowFlags flags = window->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
        // No minimise, maximise or close control: a tile window closes from its first tile.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
        if (QWindow *handle = window->windowHandle();
            handle && (flags ^ window->windowFlags()) == Qt::WindowStaysOnTopHint) {
            // Only the level changes: the native window takes the new hint as it is (on X11 a
            // change of _NET_WM_STATE_ABOVE), where QWidget::setWindowFlags would destroy it and
            // make a new one.
            window->overrideWindowFlags(flags);
            handle->setFlags(flags);
        } else if (flags != window->windowFlags()) {
            const bool visible = window->isVisible();
            m_restyling = true;
            window->setWindowFlags(flags);
            if (visible) {
                window->show();
            }
            m_restyling = false;
        }
    }
}

void TileApp::bringToFront(QWidget *window) {
    if (!window) {
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void TileApp::focusTileWindow(const QString &name) {
    forEachWindow(QStringLiteral("Tile"), [name](QWidget *window) {
        if (window->property(processNameProperty).toString() == name) {
            bringToFront(window);
        }
    });
}

void TileApp::quit() {
    QCoreApplication::quit();
}
