#pragma once

#include "engine/autocapturematcher.h"
#include "engine/throttle.h"
#include "engine/tilematcher.h"
#include "engine/tilemodel.h"
#include "engine/tileposition.h"
#include "engine/tilerow.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class InputProvider;

/// The controller of one tile window: it feeds the log source's texts to its grid of tiles
/// (through its `TileMatcher`), places the tiles its `AutoCaptureMatcher` proposes for a text
/// no tile matched and records the app's use, keeps the grid (restored from and saved to the
/// `WindowFile`, placed by `TilePlacement`) and runs the source. Owned by the tile window; lives on
/// the GUI thread, where every call is made and every signal is emitted.
class AppModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppModel)
    Q_PROPERTY(bool update READ update WRITE setUpdate NOTIFY updateChanged)
    Q_PROPERTY(QString processName READ processName WRITE setProcessName NOTIFY processNameChanged)

public:
    /// The delays of the controller; tests shorten them.
    struct Intervals {
        /// From the last change to the write of the window file.
        std::chrono::milliseconds save{500};
        /// From construction to listening for "openProcessName".
        std::chrono::milliseconds reopenSubscribe{1000};
        /// From a log source that ended badly to its restart.
        std::chrono::milliseconds restart{5000};
    };

    explicit AppModel(QObject *parent = nullptr);
    explicit AppModel(Intervals intervals, QObject *parent = nullptr);
    /// Writes a pending save before it goes (see shutdown()).
    ~AppModel() override;

    /// The most recently constructed controller that still exists, or null.
    static AppModel *current();

    /// A redraw signal for the tile window; the controller neither reads nor writes it.
    bool update() const { return m_update; }
    void setUpdate(bool update);

    /// The watched process name or followed file path (a path begins with "/"); null: none.
    /// Every write schedules a save.
    const QString &processName() const { return m_processName; }
    void setProcessName(const QString &name);

    /// The grid: rows top to bottom, owned by the controller. Every change announces the grid
    /// and schedules a save. A row that leaves the grid is deleted later (deleteLater), so a
    /// view handling the event that dropped it stays safe.
    const QList<TileRow *> &tiles() const { return m_tiles; }
    void setTiles(QList<TileRow *> rows);
    /// Every tile of the grid, rows in order and each row's tiles in order.
    QList<TileModelPtr> allTiles() const;

    PreferencesModel *preferences() const { return m_preferences; }
    void setPreferences(PreferencesModel *preferences);
    AlertQueue *alertQueue() const { return m_alertQueue; }
    void setAlertQueue(AlertQueue *queue);
    /// Takes the window's log source and installs its output, error and termination callbacks.
    void setInputProvider(std::unique_ptr<InputProvider> provider);
    InputProvider *inputProvider() const { return m_inputProvider.get(); }

    /// The gate of saving: while false, changes schedule no save (set during configuration).
    bool shouldUpdate() const { return m_shouldUpdate; }
    void setShouldUpdate(bool should) { m_shouldUpdate = should; }

    /// Handles one text from the log source: a control message ("$sys:…"), or a log text fed to
    /// every tile, which may create automatic tiles when no tile matched it.
    void process(const QString &text);
    /// The same for a text in UTF-8, as the log sources read it.
    void processUtf8(std::string_view utf8);
    /// The same for a text known to hold no line terminator, as a source that cuts its
    /// stream into lines hands them over.
    void processLine(std::string_view line);
    /// The matcher of the window's tiles; tests and benchmarks choose its prefilter use.
    TileMatcher &matcher() { return m_matcher; }
    /// The room held for the UTF-8 of the texts between them; for tests.
    std::size_t textBufferCapacity() const { return m_utf8.capacity(); }

    /// Restores the grid (when layouts are kept), installs the change hooks and adds the
    /// default tile when the grid stays empty.
    void loadTiles();
    /// Adds the default activity tile at the end of the first row.
    void addDefaultTile();

    void startInput();
    /// The source's termination callback: a warning on the first activity tile and a restart
    /// one interval later.
    void handleTermination(qint32 status);
    /// Makes "debugHotKey" reset this window's tiles (only the latest bound window's).
    void bindDebugHotKey();
    /// Stops the log source, cancels a pending restart and writes a pending save, so the
    /// window can release the controller. Safe to call more than once.
    void shutdown();

    /// Adds a tile next to the position's reference tile, within the grid limits.
    void addTile(const TilePosition &position);
    /// Removes the tile from the grid in one write of `tiles`.
    void removeTile(const TileModel *tile);
    /// Gives the watched app a settings entry when it has none.
    void registerAppSettings();

    /// The alert texts, also used by tests.
    static QString logAccessWarning() { return QStringLiteral("⚠️ Can't access system log"); }
    /// The warning of a window that follows a file (a name beginning with "/"): one it may not
    /// follow (a device, a folder), cannot reach or cannot read.
    static QString fileAccessWarning() { return QStringLiteral("⚠️ Can't read log file"); }
    static QString connectingText() { return QStringLiteral("Connecting..."); }
    static QString connectedText() { return QStringLiteral("Connected"); }

signals:
    void updateChanged(bool update);
    void processNameChanged(const QString &name);
    void tilesChanged();
    /// The application should ask for the user's attention (a new process has no layout and
    /// no default tile).
    void attentionRequested();

private:
    /// One in-place change of the grid: one announcement, one save request.
    void modifyTiles(const std::function<void(QList<TileRow *> &)> &change);
    void tilesWritten(const QList<TileRow *> &before);
    TileRow *appendRow(qint64 index, QList<TileModelPtr> tiles);
    /// Handles the part of a control message after "$sys:"; only "initialize" does something.
    void handleSystemMessage(QStringView message);
    /// `ahead`, `index`: what the reader matched ahead of a text of one line, or null.
    void processUtf8(std::string_view subject, const QString *original, bool oneLine,
                     const MatchAhead::Outcome *ahead = nullptr, std::size_t index = 0);
    /// Places the tiles the groups propose for a text that no tile matched, until the grid is
    /// full; for a window whose groups are active.
    void createAutomaticTiles(std::string_view subject, const QString *original);
    /// Records the app's use once for every tile made until the queue's next turn.
    void noteAppUse();
    void flushAppUse();
    void recordAppUse();

    /// Reads the window file into the grid and raises the alert of a file that fails.
    void restore();
    /// A window without tiles: the default tile, or a request for the user's attention.
    void showEmptyGrid();
    /// Asks for a save one interval after the last request.
    void schedulePersist();
    /// Encodes the grid here and writes the window file on the save worker.
    void persist();
    /// Gives a new tile the settings of the default activity tile.
    void configureDefaultTile(TileModel &tile);
    void installChangeHook(TileModel &tile);
    void alert(const QString &title, const QString &message);

    void stopInput();
    /// Puts the warning that the system log cannot be read on a tile's caption.
    void showLogAccessWarning(TileModel &tile);
    /// Stops and starts the log source again.
    void restart();
    void subscribeReopen();
    void handleReopen(const QString &name);
    /// Resets every tile: empty value, update count 1.
    void resetTiles();
    void resetTile(TileModel &tile);
    TileModelPtr firstActivityTile() const;

    static void removeTileById(QList<TileRow *> &rows, const QUuid &id);
    void showTooManyRowsAlert(qint64 maximumRows);
    /// The too-many-rows alert's "OpenSettings": the general tab of the settings window.
    void openGeneralSettings();

    Intervals m_intervals;
    bool m_update = false;
    QString m_processName;
    QList<TileRow *> m_tiles;
    QPointer<PreferencesModel> m_preferences;
    std::unique_ptr<InputProvider> m_inputProvider;
    QPointer<AlertQueue> m_alertQueue;
    QMetaObject::Connection m_reopenSubscription;
    Throttle m_updateThrottle;
    bool m_shouldUpdate = true;
    std::string m_utf8;
    TileMatcher m_matcher;
    AutoCaptureMatcher m_autoCapture;
    // A child of the controller (found as "restartTimer"), destroyed before it as a member.
    QTimer m_restartTimer;
    /// The window file could not be read: move it aside before the first save replaces it.
    bool m_keepDamagedFile = false;
    bool m_appUsePending = false;
};
