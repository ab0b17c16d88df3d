#include "shell/tileapp.h"

#include "platform/diagnostics.h"
#include "platform/mainqueue.h"
#include "platform/notifications.h"
#include "platform/urlrouter.h"
#include "shell/openprocessnames.h"
#include "shell/tilesarguments.h"
#include "storage/arguments.h"
#include "storage/launchconfiguration.h"
#include "storage/localizable.h"
#include "storage/openwindows.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace {

// Written by adopt and read by eventFilter, which has only the widget and needs the id to find its
// kind.
const char *kindProperty = "quorbelWindowKind";

} // namespace

TileApp::TileApp(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services)) {
    // The application's declaration order. The shell's own two kinds are complete here; every
    // other kind comes with its window from that window's folder (registerKind), so a kind
    // nobody registered opens nothing.
    m_kinds = {
        // The URL listener: handleUrl does its work without a window of its own.
        {.id = QStringLiteral("EventListener"),
         .title = Localizable::string(QStringLiteral("Event listener")),
         .size = {0, 0}},
        {.id = QStringLiteral("OnBoarding")},
        {.id = QStringLiteral("kb")},
        // Tile windows, made by the tile window factory.
        {.id = QStringLiteral("new"), .single = false},
        {.id = QStringLiteral("WelcomeWindow")},
        {.id = QStringLiteral("process")},
        {.id = QStringLiteral("MessageWindow")},
        {.id = QStringLiteral("Settings")},
        {.id = QStringLiteral("FeedbackWindow")},
    };
    m_clock.start();
}

TileApp::~TileApp() {
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        delete window.data();
    }
}

void TileApp::registerKind(WindowKind kind) {
    for (WindowKind &entry : m_kinds) {
        if (entry.id == kind.id) {
            entry = std::move(kind);
            return;
        }
    }
    // Ids are the application's to declare: an unknown one would never be opened by a URL
    // another part of the program expects to reach it.
    Diagnostics::print(QStringLiteral("the window kind \"%1\" is not declared").arg(kind.id));
}

// An id that matches no kind changes nothing. Passing an empty factory makes createWindow do
// nothing for that kind.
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

void TileApp::setWindowReuse(const QString &id, Reuse reuse) {
    for (WindowKind &entry : m_kinds) {
        if (entry.id == id) {
            entry.reuse = std::move(reuse);
            return;
        }
    }
}

void TileApp::setTileWindowFactory(TileWindowFactory factory) {
    m_tileWindowFactory = std::move(factory);
}

// Applies to windows adopted from now on; those already open are not passed to the new installer.
void TileApp::setWindowInstaller(std::function<void(QWidget *)> installer) {
    m_installer = std::move(installer);
}

// Replaces the whole set: a member left empty in the new one falls back to the default at its
// point of use, or is skipped for addRecent.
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
    if (!focusIfOpen) {
        // Asked for a further window of the kind on purpose; the URL would bring the open
        // one forward.
        MainQueue::post(this, [this, id] { createWindow(id); });
        return;
    }
    if (const std::optional<QString> title = OpenWindows::title(id)) {
        forEachWindow(*title, &TileApp::bringToFront);
        return;
    }
    openUrl(UrlRouter::windowUrl(id));
}

void TileApp::openUrl(const QString &url) {
    if (!UrlRouter::isOwnUrl(url)) {
        return;
    }
    // The URL is captured by value because the caller's string may be gone when the block runs.
    // Callers can't expect the window to exist when this returns.
    MainQueue::post(this, [this, url] { handleUrl(url); });
}

void TileApp::openOutsideUrl(const QString &url) {
    if (!UrlRouter::isOwnUrl(url)) {
        return;
    }
    MainQueue::post(this, [this, url] { handleUrl(url, UrlOrigin::outside); });
}

void TileApp::setOutsideWindowLimit(int burst, int refillMs) {
    m_outsideWindows = TokenBucket(burst, refillMs);
}

void TileApp::handleUrl(const QString &url, UrlOrigin origin) {
    const UrlRouter::Route route = UrlRouter::route(url);
    switch (route.kind) {
    case UrlRouter::Route::Kind::ignored:
        return;
    case UrlRouter::Route::Kind::tileWindow: {
        // Resetting an open window costs nothing; only a new window counts against the limit.
        if (origin == UrlOrigin::outside && tileWindowWouldOpen(route.value) &&
            !admitOutsideWindow()) {
            return;
        }
        const bool focus = m_services.focusReopenedWindow ? m_services.focusReopenedWindow() : true;
        openTileWindow(route.value, focus);
        closeWindows(QStringLiteral("Welcome"), allWindows);
        return;
    }
    case UrlRouter::Route::Kind::window:
        openKind(route.value, origin);
        return;
    }
}

void TileApp::openKind(const QString &id, UrlOrigin origin) {
    if (id == QLatin1String("new")) {
        // Makes a window only for an argument quorbel itself queued, so an outside URL adds
        // none of its own.
        createTileWindow();
        return;
    }
    const WindowKind *entry = kind(id);
    if (!entry || !entry->factory) {
        return;
    }
    if (entry->single) {
        // Also what the menus do through the registry; here it holds for every way in,
        // including requests that arrive before the first window has registered.
        const QList<QWidget *> open = windowsOfKind(id);
        if (!open.isEmpty()) {
            QWidget *window = open.constLast();
            if (entry->reuse) {
                entry->reuse(window);
            }
            // A flood of requests raises the window once in a while, not once per request:
            // each raise is a round of messages with the window manager.
            const qint64 now = m_clock.elapsed();
            if (m_lastForward.window != window || now - m_lastForward.at >= forwardQuietMs) {
                m_lastForward = {window, now};
                MainQueue::post(this,
                                [window = QPointer<QWidget>(window)] { bringToFront(window); });
            }
            return;
        }
    } else if (origin == UrlOrigin::outside && !admitOutsideWindow()) {
        return;
    }
    createWindow(id);
}

QList<QWidget *> TileApp::windowsOfKind(const QString &id) const {
    QList<QWidget *> list;
    for (QWidget *window : windows()) {
        if (window->property(kindProperty).toString() == id) {
            list.append(window);
        }
    }
    return list;
}

bool TileApp::tileWindowWouldOpen(const QString &name) const {
    return !OpenProcessNames::contains(name) && !m_pendingTileNames.contains(name) &&
           !findTileWindow(windows(), name);
}

bool TileApp::admitOutsideWindow() {
    const qint64 now = m_clock.elapsed();
    if (m_outsideWindows.take(now)) {
        return true;
    }
    // One line for a flood, not one per dropped request.
    if (m_lastRefusalNote < 0 || now - m_lastRefusalNote >= refusalNoteMs) {
        m_lastRefusalNote = now;
        Diagnostics::print(QStringLiteral("other programs ask for new windows faster than %1 at "
                                          "once and one every %2 ms; the requests beyond that are "
                                          "dropped")
                               .arg(m_outsideWindows.capacity())
                               .arg(m_outsideWindows.refillMs()));
    }
    return false;
}

void TileApp::createWindow(const QString &id) {
    const WindowKind *entry = kind(id);
    // Kinds without a factory, such as "EventListener", end here without a window.
    if (!entry || !entry->factory) {
        return;
    }
    QWidget *window = entry->factory();
    if (!window) {
        return;
    }
    // Must come before show(): the event filter and the kind property have to be in place when the
    // Show event arrives, or the window would not be recorded.
    adopt(window, id);
    window->show();
    emit windowOpened(id, window);
}

void TileApp::createTileWindow() {
    std::optional<QStringList> list;
    if (std::optional<TilesArguments> argument = Arguments::take<TilesArguments>()) {
        list = argument->arguments;
        if (!list->isEmpty()) {
            m_pendingTileNames.remove(list->constFirst());
        }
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
    // Styled before it is first shown: changing the flags of a shown window replaces its
    // native window, which the user sees as a second window flashing in.
    const bool onTop = m_services.showOnTop ? m_services.showOnTop() : true;
    window->setWindowFlags(tileWindowFlags(window->windowFlags(), onTop));
    window->show();
    tileWindowAppeared(arguments->processName);
    emit windowOpened(QStringLiteral("new"), window);
}

// The recent entry is added at once, while styling waits for a later turn. That block restyles
// every visible tile window, not just this one, and then raises the newest visible window of any
// kind. An empty showOnTop counts as true.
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

// Only observes: each path hands the event to the base class, so the window still receives it.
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
    // For example, showing the settings window records "Settings", so the next openWindow brings
    // it forward; hiding it removes the entry, and the next call opens a new one.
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
    if (!findTileWindow(windows(), name) && !m_pendingTileNames.contains(name)) {
        m_pendingTileNames.insert(name);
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
        // Closed windows leave null pointers in m_windows, and hidden ones stay listed; both are
        // passed over.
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
        // The validity check keeps a window without the property from matching an empty name, as
        // an invalid variant also converts to an empty string.
        const QVariant value = window ? window->property(processNameProperty) : QVariant();
        if (value.isValid() && value.toString() == name) {
            return window;
        }
    }
    return nullptr;
}

// Windows are chosen when the posted block runs, not at the call. They come oldest first, so a
// count of 1 closes the oldest match; 0 or less closes none.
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
        // Guarded pointers, because the action on one window may destroy another that is still
        // waiting in the list.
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
        const Qt::WindowFlags flags = tileWindowFlags(window->windowFlags(), onTop);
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

Qt::WindowFlags TileApp::tileWindowFlags(Qt::WindowFlags flags, bool onTop) {
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // No minimise, maximise or close control: a tile window closes from its first tile.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags &=
        ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    return flags;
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
    // The prefix only narrows the search to tile windows; the property decides by exact name, so
    // "mail" does not bring "mail2" forward.
    forEachWindow(QStringLiteral("Tile"), [name](QWidget *window) {
        if (window->property(processNameProperty).toString() == name) {
            bringToFront(window);
        }
    });
}

void TileApp::quit() {
    QCoreApplication::quit();
}
