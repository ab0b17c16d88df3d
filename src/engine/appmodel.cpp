#include "engine/appmodel.h"

#include "engine/capturegroups.h"
#include "engine/inputprovider.h"
#include "engine/tileplacement.h"
#include "engine/windowfile.h"
#include "engine/windowfilewriter.h"
#include "platform/mainqueue.h"
#include "platform/notifications.h"
#include "storage/alertqueue.h"
#include "storage/appsettings.h"
#include "storage/generalpreferences.h"
#include "storage/jsonencoder.h"
#include "storage/localizable.h"
#include "storage/localizedformat.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStringEncoder>

#include <utility>

namespace {

QPointer<AppModel> &currentModel() {
    static QPointer<AppModel> current;
    return current;
}

// "debugHotKey" resets one window only: the one bound last.
QMetaObject::Connection &debugHotKeyConnection() {
    static QMetaObject::Connection connection;
    return connection;
}

// A delivered text that begins with it is a control message, never fed to the tiles.
constexpr std::string_view kSystemPrefix = "$sys:";

// Room for the UTF-8 of any ordinary log text; a longer one gets a buffer of its own.
constexpr std::size_t kKeptUtf8Capacity = 256 * 1024;

} // namespace

AppModel::AppModel(QObject *parent)
    : AppModel(Intervals{}, parent) {}

AppModel::AppModel(Intervals intervals, QObject *parent)
    : QObject(parent)
    , m_intervals(intervals)
    , m_updateThrottle(intervals.save)
    , m_restartTimer(this) {
    currentModel() = this;
    m_restartTimer.setObjectName(QStringLiteral("restartTimer"));
    // A coarse timer may fire up to 5 % early or late; the restart comes when it says.
    m_restartTimer.setTimerType(Qt::PreciseTimer);
    m_restartTimer.setSingleShot(true);
    m_restartTimer.setInterval(m_intervals.restart);
    connect(&m_restartTimer, &QTimer::timeout, this, &AppModel::restart);
    QTimer::singleShot(m_intervals.reopenSubscribe, this, &AppModel::subscribeReopen);
    if (auto *app = QCoreApplication::instance()) {
        // The save of a change made just before quitting is written, not lost: the program
        // waits for the worker before it goes on to exit.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            shutdown();
            WindowFileWriter::waitForDone();
        });
    }
}

AppModel::~AppModel() {
    shutdown();
}

AppModel *AppModel::current() {
    return currentModel().data();
}

void AppModel::setUpdate(bool update) {
    m_update = update;
    emit updateChanged(m_update);
}

void AppModel::setProcessName(const QString &name) {
    m_processName = name;
    m_autoCapture.setProcessName(name);
    emit processNameChanged(m_processName);
    schedulePersist();
}

void AppModel::setTiles(QList<TileRow *> rows) {
    const QList<TileRow *> before = std::exchange(m_tiles, std::move(rows));
    tilesWritten(before);
}

void AppModel::modifyTiles(const std::function<void(QList<TileRow *> &)> &change) {
    const QList<TileRow *> before = m_tiles;
    change(m_tiles);
    tilesWritten(before);
}

void AppModel::tilesWritten(const QList<TileRow *> &before) {
    for (TileRow *row : std::as_const(m_tiles)) {
        row->setParent(this);
    }
    m_matcher.setRows(m_tiles);
    for (TileRow *row : before) {
        if (!m_tiles.contains(row)) {
            row->deleteLater();
        }
    }
    emit tilesChanged();
    schedulePersist();
}

TileRow *AppModel::appendRow(qint64 index, QList<TileModelPtr> tiles) {
    auto *row = new TileRow(index, std::move(tiles), this);
    modifyTiles([row](QList<TileRow *> &grid) { grid.append(row); });
    return row;
}

QList<TileModelPtr> AppModel::allTiles() const {
    QList<TileModelPtr> all;
    for (const auto &row : m_tiles) {
        all.append(row->tiles());
    }
    return all;
}

void AppModel::setPreferences(PreferencesModel *preferences) {
    m_preferences = preferences;
    m_autoCapture.setPreferences(preferences);
}

void AppModel::setAlertQueue(AlertQueue *queue) {
    m_alertQueue = queue;
}

void AppModel::setInputProvider(std::unique_ptr<InputProvider> provider) {
    if (m_inputProvider) {
        m_inputProvider->stop();
    }
    m_inputProvider = std::move(provider);
    if (!m_inputProvider) {
        return;
    }
    // The controller owns the source, and a source runs no callback once it is gone, so the
    // callbacks may hold the controller directly; the output callback is the hot path.
    if (m_inputProvider->deliversLines()) {
        // Lines: a read may reach the window matched ahead by the source's reader thread,
        // which takes on part of the work while the window is behind.
        m_inputProvider->setHandleOutputAhead(
            [this](std::string_view text, const MatchAhead::Outcome *ahead, std::size_t index) {
                processUtf8(text, nullptr, true, ahead, index);
            },
            m_matcher.latest());
    } else {
        m_inputProvider->setHandleOutputUtf8(
            [this](std::string_view text) { processUtf8(text, nullptr, false); });
    }
    // Once every text of a read reached every tile, their values may be written at once
    // instead of one turn of the event loop later.
    m_inputProvider->setHandleDelivered([this] {
        flushAppUse();
        m_matcher.writePendingValues();
    });
    m_inputProvider->setHandleError([](const QString &) {});
    m_inputProvider->setHandleTermination([this](qint32 status) { handleTermination(status); });
}

// ---------------------------------------------------------------------------------------------
// Text processing

void AppModel::process(const QString &text) {
    // One conversion per text into a buffer kept between texts. A nested call (should an
    // announcement feed another text) gets its own.
    std::string nested;
    std::string &buffer = m_matcher.busy() ? nested : m_utf8;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const auto needed = std::size_t(encoder.requiredSpace(text.size()));
    if (buffer.size() < needed) {
        buffer.resize(needed);
    }
    const char *end = encoder.appendToBuffer(buffer.data(), text);
    // A buffer that grew for one long text is given back after it, not kept for good.
    const auto release = qScopeGuard([&buffer] {
        if (buffer.capacity() > kKeptUtf8Capacity) {
            std::string().swap(buffer);
        }
    });
    processUtf8(std::string_view(buffer.data(), std::size_t(end - buffer.data())), &text, false);
}

void AppModel::processUtf8(std::string_view utf8) {
    processUtf8(utf8, nullptr, false);
}

void AppModel::processLine(std::string_view line) {
    processUtf8(line, nullptr, true);
}

void AppModel::processUtf8(std::string_view subject, const QString *original, bool oneLine,
                           const MatchAhead::Outcome *ahead, std::size_t index) {
    if (subject.starts_with(kSystemPrefix)) {
        const std::string_view message = subject.substr(kSystemPrefix.size());
        handleSystemMessage(QString::fromUtf8(message.data(), qsizetype(message.size())));
        return;
    }
    // Over everything the text leads to: its values wait until the automatic tiles it makes
    // took theirs.
    const TileMatcher::Busy busy(m_matcher);
    if (ahead ? m_matcher.feed(subject, ahead, index) : m_matcher.feed(subject, oneLine)) {
        return;
    }
    // Most texts end here: no group may make a tile for this window.
    if (m_autoCapture.active()) {
        createAutomaticTiles(subject, original);
    }
}

void AppModel::createAutomaticTiles(std::string_view subject, const QString *original) {
    // A full grid drops every new tile; finding that out first spares matching the groups
    // (and the save that each dropped tile's settings would schedule) on every later text.
    if (TilePlacement::isFull(m_tiles, m_autoCapture.maximumColumns(),
                              m_autoCapture.maximumRows())) {
        return;
    }
    for (auto &proposal : m_autoCapture.propose(subject)) {
        auto tile = TileModel::create();
        installChangeHook(*tile);
        tile->setAutoCapture(proposal.group);
        tile->setAutoCaptureMatch(std::move(proposal.match));
        tile->setAutoCaptureString(
            original ? *original : QString::fromUtf8(subject.data(), qsizetype(subject.size())));
        tile->setAutoCaptureHeadline(proposal.heading);
        tile->setRegex(proposal.pattern);
        tile->setTileType(TileType::text);

        // Placement, with the limits as they are now.
        if (!m_preferences) {
            return;
        }
        const GeneralPreferences limits = m_preferences->generalStorage();
        if (m_tiles.isEmpty()) {
            appendRow(0, {});
        }
        const auto row =
            TilePlacement::automaticRow(m_tiles, limits.maximumColumns, limits.maximumRows);
        if (!row) {
            // Full: no later group is tried for this text.
            return;
        }
        if (*row == m_tiles.size()) {
            appendRow(m_tiles.size(), {})->insert(tile, nullptr);
        } else {
            m_tiles[*row]->insert(tile, nullptr);
        }
        noteAppUse();
        m_matcher.feedNewTile(tile, subject);
    }
}

void AppModel::noteAppUse() {
    // Each write of the store is synced to disk: a window filling its grid from a backlog
    // makes one write for the tiles of a read, not one per tile, in the same turn.
    if (m_appUsePending) {
        return;
    }
    m_appUsePending = true;
    MainQueue::post(this, [this] { flushAppUse(); });
}

void AppModel::flushAppUse() {
    if (!std::exchange(m_appUsePending, false) || !m_preferences) {
        return;
    }
    recordAppUse();
}

void AppModel::recordAppUse() {
    QList<AppSettings> apps = m_preferences->apps();
    if (!m_preferences->appsIndex().contains(m_processName)) {
        apps.append(AppSettings(m_processName));
        m_preferences->setApps(apps);
        return;
    }
    for (auto &app : apps) {
        if (app.processName == m_processName) {
            app.lastUsed = QDateTime::currentDateTime();
            m_preferences->setApps(apps);
            return;
        }
    }
}

void AppModel::handleSystemMessage(QStringView message) {
    if (message == u"initialize") {
        resetTiles();
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle: restoring and saving

void AppModel::installChangeHook(TileModel &tile) {
    tile.setDidUpdate([self = QPointer<AppModel>(this)](TileModel *) {
        if (self) {
            self->schedulePersist();
        }
    });
}

void AppModel::loadTiles() {
    if (!m_preferences) {
        return;
    }
    const GeneralPreferences general = m_preferences->generalStorage();
    if (general.persistTilesPerApp) {
        restore();
        for (const auto &tile : allTiles()) {
            installChangeHook(*tile);
        }
    }
    if (m_tiles.isEmpty() && general.showDefaultTile) {
        addDefaultTile();
    }
}

void AppModel::restore() {
    if (m_processName.isNull()) {
        return;
    }
    WindowFile::ReadOutcome outcome = WindowFile::read(m_processName);
    switch (outcome.status) {
    case WindowFile::Status::missing:
        showEmptyGrid();
        return;
    case WindowFile::Status::unreadable:
        m_keepDamagedFile = true;
        alert(QStringLiteral("Error reading file"),
              QStringLiteral("Could not restore window for '%1'").arg(m_processName));
        return;
    case WindowFile::Status::otherName:
        WindowFile::remove(m_processName);
        alert(QStringLiteral("The restoration data for '%1' is corrupted.").arg(m_processName),
              QStringLiteral("The corrupted file was deleted."));
        return;
    case WindowFile::Status::read:
        setTiles(outcome.releaseRows());
        if (m_tiles.isEmpty()) {
            showEmptyGrid();
        }
        return;
    }
}

void AppModel::showEmptyGrid() {
    if (m_preferences && m_preferences->generalStorage().showDefaultTile) {
        addDefaultTile();
    } else {
        emit attentionRequested();
    }
}

void AppModel::schedulePersist() {
    if (!m_shouldUpdate || !m_preferences || !m_preferences->generalStorage().persistTilesPerApp) {
        return;
    }
    // The throttle is a member and fires on this thread, so the block may hold the controller.
    m_updateThrottle.schedule([this] { persist(); });
}

void AppModel::persist() {
    if (m_processName.isNull()) {
        return;
    }
    const QJsonObject data = WindowFile::encode(m_processName, m_tiles);
    const QString name = m_processName;
    auto failed = [queue = m_alertQueue, name] {
        if (queue) {
            queue->add(Alert(QStringLiteral("Error writing file"),
                             QStringLiteral("Could not persist window data for '%1'").arg(name),
                             {{QStringLiteral("Close"), [] {
                               }}}));
        }
    };
    const auto bytes = sharedJSONEncoder().encode(data);
    if (!bytes) {
        MainQueue::post(std::move(failed));
        return;
    }
    WindowFileWriter::submit(
        {name, *bytes, std::exchange(m_keepDamagedFile, false), std::move(failed)});
}

void AppModel::addDefaultTile() {
    auto tile = TileModel::create();
    tile->setShouldUpdate(false);
    configureDefaultTile(*tile);
    tile->setShouldUpdate(true);
    if (m_tiles.isEmpty()) {
        appendRow(0, {});
    }
    m_tiles.first()->insert(tile, nullptr);
}

void AppModel::configureDefaultTile(TileModel &tile) {
    const AutoCaptureGroup &group = CaptureGroups::activity();
    tile.setTileType(TileType::activity);
    tile.setHeadline(Localizable::string(QStringLiteral("Activity")));
    tile.setRegex(QStringLiteral(".+"));
    tile.setAutoCapture(group);
    tile.setAutoCaptureString(QStringLiteral(" "));
    const Regex regex = Regex::compile(group.regex, Regex::CaseSensitivity::Sensitive);
    if (const auto match = regex.match(" ")) {
        tile.setAutoCaptureMatch(CaptureMatch::from(*match));
    }
    installChangeHook(tile);
}

void AppModel::alert(const QString &title, const QString &message) {
    if (m_alertQueue) {
        m_alertQueue->add(Alert(title, message, {{QStringLiteral("Close"), [] {
                                                  }}}));
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle: the log source and resets

void AppModel::subscribeReopen() {
    disconnect(m_reopenSubscription);
    m_reopenSubscription = connect(&Notifications::shared(), &Notifications::openProcessName, this,
                                   &AppModel::handleReopen);
}

void AppModel::handleReopen(const QString &name) {
    if (!m_processName.isNull() && m_processName == name) {
        resetTiles();
    }
}

void AppModel::resetTiles() {
    for (const auto &tile : allTiles()) {
        resetTile(*tile);
    }
}

void AppModel::resetTile(TileModel &tile) {
    // The value write of the empty text infers the kind of a tile not yet initialised and
    // counts one update, which is what a reset leaves behind.
    tile.setUpdatesCount(0);
    tile.setValue(QString());
    tile.notifyReset();
}

void AppModel::bindDebugHotKey() {
    disconnect(debugHotKeyConnection());
    debugHotKeyConnection() =
        connect(&Notifications::shared(), &Notifications::debugHotKey, this, &AppModel::resetTiles);
}

void AppModel::startInput() {
    if (m_inputProvider) {
        m_inputProvider->run();
    }
}

void AppModel::stopInput() {
    if (m_inputProvider) {
        m_inputProvider->stop();
    }
}

TileModelPtr AppModel::firstActivityTile() const {
    for (const auto &row : m_tiles) {
        for (const auto &tile : row->tiles()) {
            if (tile->tileType() == TileType::activity) {
                return tile;
            }
        }
    }
    return nullptr;
}

void AppModel::handleTermination(qint32) {
    if (const auto tile = firstActivityTile()) {
        showLogAccessWarning(*tile);
    }
    m_restartTimer.start();
}

void AppModel::showLogAccessWarning(TileModel &tile) {
    // Named as the sources are chosen: a path is a followed file, anything else a process.
    const bool followsFile = m_processName.startsWith(u'/');
    tile.setAutoCaptureHeadline(followsFile ? fileAccessWarning() : logAccessWarning());
    tile.setExternallySetKind(HeadlineKind::headlineText);
}

void AppModel::restart() {
    if (const auto tile = firstActivityTile()) {
        tile->setAutoCaptureHeadline(connectingText());
    }
    if (!m_inputProvider) {
        return;
    }
    m_inputProvider->stop();
    m_inputProvider->run();
    bindDebugHotKey();
    m_inputProvider->setHandleConnected([this] {
        if (const auto tile = firstActivityTile()) {
            tile->setAutoCaptureHeadline(connectedText());
        }
    });
}

void AppModel::shutdown() {
    stopInput();
    flushAppUse();
    m_restartTimer.stop();
    m_updateThrottle.flush();
}

// ---------------------------------------------------------------------------------------------
// Dispatch: tiles by hand

void AppModel::addTile(const TilePosition &position) {
    if (!m_preferences || !position.reference) {
        return;
    }
    const TileModel &reference = *position.reference;
    std::optional<TileColor> color;
    for (const auto &app : m_preferences->apps()) {
        if (app.processName == m_processName) {
            color = app.defaultTileColor;
            break;
        }
    }
    const auto makeTile = [&] {
        auto tile = TileModel::create();
        tile->setShouldUpdate(false);
        tile->copySettings(reference);
        tile->setShouldUpdate(true);
        if (color) {
            tile->setBackgroundColor(color);
        }
        return tile;
    };

    const GeneralPreferences limits = m_preferences->generalStorage();
    const auto place =
        TilePlacement::manualPlace(m_tiles, position, limits.maximumColumns, limits.maximumRows);
    switch (place.kind) {
    case TilePlacement::Place::Kind::nowhere:
        break;
    case TilePlacement::Place::Kind::rightOfReference:
        m_tiles[place.row]->insert(makeTile(), &reference);
        break;
    case TilePlacement::Place::Kind::endOfRow:
        m_tiles[place.row]->insert(makeTile(), nullptr);
        break;
    case TilePlacement::Place::Kind::newRow:
        appendRow(place.row, {makeTile()});
        break;
    case TilePlacement::Place::Kind::tooManyRows:
        showTooManyRowsAlert(limits.maximumRows);
        return;
    }
    registerAppSettings();
}

void AppModel::showTooManyRowsAlert(qint64 maximumRows) {
    if (!m_alertQueue) {
        return;
    }
    m_alertQueue->add(Alert(
        Localizable::string(QStringLiteral("CouldNotCreateTile")),
        windowAlreadyContainsMaxRowsText(maximumRows),
        {{Localizable::string(QStringLiteral("OpenSettings")),
          [self = QPointer<AppModel>(this), store = QPointer<PreferencesModel>(m_preferences)] {
              if (self) {
                  self->openGeneralSettings();
              } else if (store) {
                  // The window has gone since the alert was queued: the
                  // settings still open, at the tab last asked for.
                  store->showSettingsWindow();
              }
          }},
         {QStringLiteral("OK"), [] {
          }}}));
}

void AppModel::openGeneralSettings() {
    // The store carries the request to the shell; a controller without one has nobody to ask.
    if (m_preferences) {
        m_preferences->requestSettingsWindow(PreferencesTab::general);
    }
}

void AppModel::removeTile(const TileModel *tile) {
    if (!tile) {
        return;
    }
    // The tile's own view holds it (TileModelPtr) until the view goes, so the click that
    // removes it finishes on a living tile.
    const QUuid id = tile->id();
    modifyTiles([id](QList<TileRow *> &rows) { removeTileById(rows, id); });
}

void AppModel::removeTileById(QList<TileRow *> &rows, const QUuid &id) {
    for (TileRow *row : std::as_const(rows)) {
        row->modifyTiles([&id](QList<TileModelPtr> &tiles) {
            tiles.removeIf([&id](const TileModelPtr &t) { return t->id() == id; });
        });
    }
    rows.removeIf([](const TileRow *row) { return row->tiles().isEmpty(); });
}

void AppModel::registerAppSettings() {
    if (!m_preferences || m_processName.isNull() ||
        m_preferences->appsIndex().contains(m_processName)) {
        return;
    }
    QList<AppSettings> apps = m_preferences->apps();
    apps.append(AppSettings(m_processName));
    m_preferences->setApps(apps);
}
