#pragma once

#include "platform/tokenbucket.h"
#include "storage/launcharguments.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

/// The application object: declares the window kinds, opens windows by id or by our own
/// "vexmoor" URLs, opens tile windows by name and offers the window helpers. Each window
/// folder's set-up registers its kinds here (title, size, factory); the windows get what they
/// need from that set-up. One per run, created by main() on the GUI thread; owns every window
/// it opened.
class TileApp final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileApp)

public:
    /// What the shell reads or changes elsewhere; each may be left empty.
    struct Services {
        std::function<bool()> showOnTop;
        std::function<bool()> focusReopenedWindow;
        std::function<void(const QString &name)> addRecent;
    };

    using Factory = std::function<QWidget *()>;
    /// What an open single window does with a new request for its kind before it comes
    /// forward, such as taking the argument queued with it.
    using Reuse = std::function<void(QWidget *window)>;
    using TileWindowFactory = std::function<QWidget *(const LaunchArguments &)>;

    /// One window kind, in the order the application declares them.
    struct WindowKind {
        QString id{};
        QString title{};
        /// The title recorded in the open-window registry while shown; empty: not recorded.
        QString registryTitle{};
        QSize size{};
        Factory factory{}; ///< empty: the kind shows no window of its own
        /// One window at a time: asking for the kind while one is open brings that one forward.
        bool single = true;
        Reuse reuse{}; ///< empty: the open window only comes forward
    };

    /// Where a URL comes from: quorbel itself, or another program (a later launch, the
    /// desktop's scheme handler, a web page).
    enum class UrlOrigin { inside, outside };

    /// At most this many new windows at once, then one per `outsideWindowRefillMs`, for the
    /// URLs of other programs (tile and message windows; the single kinds need no limit).
    static constexpr int outsideWindowBurst = 16;
    static constexpr int outsideWindowRefillMs = 500;

    /// The title property that identifies a tile window: the exact process name.
    static constexpr const char *processNameProperty = "quorbelProcessName";
    static constexpr int allWindows = std::numeric_limits<int>::max();

    explicit TileApp(Services services, QObject *parent = nullptr);
    ~TileApp() override;

    const QList<WindowKind> &windowKinds() const { return m_kinds; }
    /// A window folder's kind, in the place the application declares its id.
    void registerKind(WindowKind kind);
    /// Replaces only the factory of a kind (tests put stand-in windows in).
    void setWindowFactory(const QString &id, Factory factory);
    void setWindowReuse(const QString &id, Reuse reuse);
    void setTileWindowFactory(TileWindowFactory factory);
    /// Called once for each new window; the menus go in here.
    void setWindowInstaller(std::function<void(QWidget *)> installer);
    void setServices(Services services);

    // Opening windows.
    /// Brings the registered window of `id` forward, or opens a new one on a later turn
    /// through its URL. `focusIfOpen` false opens a further window even of a single kind.
    void openWindow(const QString &id, bool focusIfOpen = true);
    /// Our stand-in for handing a URL to the desktop: a "vexmoor" URL is routed inside the
    /// process on a later turn of the main queue; other URLs are ignored.
    void openUrl(const QString &url);
    /// The URL listener's action: "vexmoor://new/<name>" asks for that tile window and closes
    /// the welcome window; "vexmoor://<id>" opens that window kind; anything else is ignored.
    void handleUrl(const QString &url, UrlOrigin origin = UrlOrigin::inside);
    /// A URL another program sent: routed on a later turn like `openUrl`, with the limit on
    /// new windows applied.
    void openOutsideUrl(const QString &url);
    /// Replaces the limit on windows that outside URLs open (tests).
    void setOutsideWindowLimit(int burst, int refillMs);
    void openTileWindow(const QString &name, bool activate);
    /// Opens (or brings forward) the settings window, which shows the tab last asked for in
    /// the preferences.
    void openSettings();
    /// Whether a tile window was asked for within the last second.
    bool tileWindowOpening() const;

    // Windows.
    /// The application's windows on screen, oldest first.
    QList<QWidget *> windows() const;
    static QList<QWidget *> windowsWithTitlePrefix(const QList<QWidget *> &windows,
                                                   const QString &prefix);
    /// The first tile window of the list showing exactly `name`.
    static QWidget *findTileWindow(const QList<QWidget *> &windows, const QString &name);
    void closeWindows(const QString &prefix, int count);
    void forEachWindow(const QString &prefix, std::function<void(QWidget *)> action);
    void applyWindowStyle(bool onTop, const QString &prefix);
    static void bringToFront(QWidget *window);
    /// The flags of a tile window: on top or not, and no minimise, maximise or close control.
    static Qt::WindowFlags tileWindowFlags(Qt::WindowFlags flags, bool onTop);
    void focusTileWindow(const QString &name);

    void quit();

signals:
    /// A window of kind `id` was opened and shown.
    void windowOpened(const QString &id, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const WindowKind *kind(const QString &id) const;
    /// The open windows of kind `id`, oldest first.
    QList<QWidget *> windowsOfKind(const QString &id) const;
    /// Whether a request of an outside URL for a new window may pass now; notes the first
    /// refused one of a flood on standard error.
    bool admitOutsideWindow();
    bool tileWindowWouldOpen(const QString &name) const;
    void openKind(const QString &id, UrlOrigin origin);
    void createWindow(const QString &id);
    void createTileWindow();
    void adopt(QWidget *window, const QString &id);
    void tileWindowAppeared(const QString &name);

    Services m_services;
    QList<WindowKind> m_kinds;
    TileWindowFactory m_tileWindowFactory;
    std::function<void(QWidget *)> m_installer;
    QList<QPointer<QWidget>> m_windows;
    // Names asked for whose tile window is not made yet: a second request in between resets
    // nothing and opens nothing.
    QSet<QString> m_pendingTileNames;
    // The single window last asked forward, and when; the pointer is only compared.
    static constexpr qint64 forwardQuietMs = 250;
    struct Forward {
        const QWidget *window = nullptr;
        qint64 at = 0;
    };
    Forward m_lastForward;
    TokenBucket m_outsideWindows{outsideWindowBurst, outsideWindowRefillMs};
    QElapsedTimer m_clock;
    static constexpr qint64 refusalNoteMs = 10000;
    qint64 m_lastRefusalNote = -1;
    // Only the GUI thread reads and writes it.
    bool m_tileWindowOpening = false;
    bool m_restyling = false;
};
