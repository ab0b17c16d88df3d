#include "shell/appwindow.h"

#include "engine/appmodel.h"
#include "engine/filestreaminputprovider.h"
#include "engine/inputprovider.h"
#include "engine/loginputconfiguration.h"
#include "engine/systemloginputprovider.h"
#include "platform/mainqueue.h"
#include "shell/tileapp.h"
#include "shell/tilegrid.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"
#include "tiles/tilepainting.h"
#include "tiles/tileview.h"
#include "uikit/palette.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace {

AppWindow::SourceFactory &sourceFactory() {
    static AppWindow::SourceFactory factory;
    return factory;
}

} // namespace

AppWindow::AppWindow(LaunchArguments arguments, PreferencesModel *preferences,
                     AlertQueue *alertQueue, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(std::move(arguments))
    , m_preferences(preferences)
    , m_alertQueue(alertQueue)
    , m_appModel(new AppModel(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The gradient covers the whole window, so the background the platform would fill first
    // is never seen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The tile views paint the gradient under themselves, so a new value repaints the view
    // alone and not the window and the frames beneath it.
    setProperty(TilePainting::gradientWindowProperty, true);
    setWindowTitle(QStringLiteral("Tile: ") + m_arguments.processName);
    setProperty(TileApp::processNameProperty, m_arguments.processName);

    m_content = new QWidget(this);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    setCentralWidget(m_content);
    QPointer<AppModel> model(m_appModel);
    PreferencesModel *store = preferences;
    m_grid = new TileGrid(
        [model, store](const TileModelPtr &tile, int row, QWidget *host) -> QWidget * {
            return model ? new TileView(tile, model.data(), store, row, host) : nullptr;
        },
        m_content);
    // The grid sits one point left and two points up, as the tile frames expect.
    m_grid->move(-1, -2);
    connect(m_grid, &TileGrid::rebuilt, this, &AppWindow::relayout);
    // The tiles one read makes (the first lines of a log, each with a new heading) come as a
    // change each: the grid is rebuilt, and the window laid out and repainted, once for all.
    connect(m_appModel, &AppModel::tilesChanged, this,
            [this] { m_grid->scheduleRows(m_appModel->tiles()); });
    connect(m_appModel, &AppModel::updateChanged, this,
            [this] { m_grid->scheduleRows(m_appModel->tiles()); });
    connect(m_appModel, &AppModel::attentionRequested, this, [this] { QApplication::alert(this); });
    relayout();
}

AppWindow::~AppWindow() {
    // The views go before the model they show.
    disconnect(m_appModel, nullptr, this, nullptr);
    delete m_grid;
    m_grid = nullptr;
    release();
    delete m_appModel;
    m_appModel = nullptr;
}

std::unique_ptr<InputProvider> AppWindow::makeSource(const LogInputConfiguration &configuration) {
    if (const SourceFactory &factory = sourceFactory()) {
        return factory(configuration);
    }
    if (configuration.appName.startsWith(QLatin1Char('/'))) {
        return std::make_unique<FileStreamInputProvider>(configuration);
    }
    return std::make_unique<SystemLogInputProvider>(configuration);
}

void AppWindow::setSourceFactory(SourceFactory factory) {
    sourceFactory() = std::move(factory);
}

void AppWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        appeared();
    }
}

void AppWindow::appeared() {
    m_appModel->setShouldUpdate(false);
    configure();
    m_appModel->setShouldUpdate(true);
    m_grid->setRows(m_appModel->tiles());
    // The log source (a child process) and the hot key start once the window is on screen:
    // nothing they deliver can show before that, and the window maps sooner.
    MainQueue::post(this, [this] {
        // A window closed in between has released its model for good.
        if (isVisible() && m_appModel) {
            m_appModel->startInput();
            m_appModel->bindDebugHotKey();
        }
    });
}

void AppWindow::configure() {
    m_appModel->setProcessName(m_arguments.processName);
    m_appModel->setPreferences(m_preferences);
    m_appModel->setAlertQueue(m_alertQueue);
    LogInputConfiguration configuration;
    configuration.appName = m_arguments.processName;
    if (const auto it = m_arguments.options.constFind(LaunchArguments::Option::subsystem);
        it != m_arguments.options.cend()) {
        configuration.subsystem = *it;
    }
    configuration.preferences = m_preferences.data();
    m_appModel->setInputProvider(makeSource(configuration));
    m_appModel->loadTiles();
}

QSize AppWindow::contentSize(const QSize &gridSize, int rows) {
    // The grid formula leaves out the strip that a hidden title bar lays over the content;
    // here the title bar is outside the window's content, so the strip is added back and the
    // bottom row shows whole.
    return {gridSize.width(), rows > 0 ? gridSize.height() + titleBarStrip : 0};
}

void AppWindow::relayout() {
    const QSize size = contentSize(m_grid->gridSize(), int(m_grid->rowUnits().size()));
    m_content->setFixedSize(size);
    // The menu bar, when the menus put one on the window, sits above the grid.
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setFixedSize(std::max(size.width(), 1), std::max(size.height(), 1) + menuHeight);
    update();
}

void AppWindow::paintEvent(QPaintEvent *event) {
    // Only the region asked for: a new value repaints the gradient under its own text, not
    // under the whole window.
    QPainter painter(this);
    const QLinearGradient gradient = TilePainting::windowGradient(height());
    for (const QRect &area : event->region()) {
        painter.fillRect(area, gradient);
    }
}

bool AppWindow::event(QEvent *event) {
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) {
        watchExposure();
    }
    return QMainWindow::event(event);
}

void AppWindow::watchExposure() {
    QWindow *handle = windowHandle();
    if (!handle || handle == m_watchedHandle) {
        return;
    }
    if (m_watchedHandle) {
        m_watchedHandle->removeEventFilter(this);
    }
    m_watchedHandle = handle;
    handle->installEventFilter(this);
}

bool AppWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watchedHandle && event->type() == QEvent::Expose) {
        const bool exposed = m_watchedHandle->isExposed();
        // The tiles skip their redraws while the window cannot be seen, so what the window
        // holds from before is stale: the first exposure after that repaints it whole.
        if (exposed && !m_wasExposed) {
            update();
        }
        m_wasExposed = exposed;
    }
    return QMainWindow::eventFilter(watched, event);
}

void AppWindow::closeEvent(QCloseEvent *event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        release();
    }
}

void AppWindow::release() {
    // The model stops with its window: a closed window's source would otherwise keep running
    // and its saves would overwrite the layout of a new window for the same name. The model
    // itself is deleted with the window, once the click that closed it has returned.
    if (m_appModel) {
        m_appModel->shutdown();
    }
}
