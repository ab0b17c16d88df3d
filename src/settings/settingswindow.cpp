#include "settings/settingswindow.h"

#include "engine/appmodel.h"
#include "settings/automaticview.h"
#include "settings/featuresview.h"
#include "settings/generalview.h"
#include "settings/settingsstyle.h"
#include "shell/tileapp.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"
#include "uikit/symbolimage.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

#include <array>
#include <memory>

namespace {

struct TabEntry {
    const char16_t *key;
    const char16_t *symbol;
};

// In tab order: the index of each is its tab number.
constexpr std::array<TabEntry, 4> tabEntries = {{
    {u"General", u"gear"},
    {u"Features", u"brain.head.profile"},
    {u"AutomaticTiles", u"wand.and.stars.inverse"},
    {u"AppsSettings", u"macwindow.on.rectangle"},
}};

} // namespace

SettingsWindow::SettingsWindow(PreferencesModel *preferences, TileApp *app,
                               AppsView::CurrentApp currentApp, QWidget *parent)
    : QMainWindow(parent)
    , m_preferences(preferences)
    , m_tabs(new QTabWidget(this))
    , m_general(new GeneralView(preferences, app))
    , m_features(new FeaturesView(preferences))
    , m_automatic(new AutomaticView(preferences))
    , m_apps(new AppsView(preferences, std::move(currentApp))) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Settings"));
    // On the content rather than the window: a window with a minimum of its own would no
    // longer take the least height its tabs need from its layout.
    m_tabs->setMinimumWidth(minimumWidth);

    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setIconSize({16, 16});
    const std::array<QWidget *, tabEntries.size()> pages = {m_general, m_features, m_automatic,
                                                            m_apps};
    static_assert(PreferencesTab::appsSettings == std::size(tabEntries) - 1);
    for (std::size_t i = 0; i < std::size(tabEntries); ++i) {
        const QString key = QString::fromUtf16(tabEntries[i].key);
        QWidget *page = pages[i];
        page->setObjectName(key);
        m_tabs->addTab(page, Localizable::string(key));
    }
    updateTabSymbols();
    setCentralWidget(m_tabs);

    // The tab starts at General and then follows the request already waiting in the store.
    if (m_preferences) {
        connect(m_preferences, &PreferencesModel::preferencesSelectedTabChanged, this,
                &SettingsWindow::followSelectedTab);
        followSelectedTab(m_preferences->preferencesSelectedTab());
    }
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::install(TileApp &app, PreferencesModel *preferences) {
    const auto open = std::make_shared<QPointer<SettingsWindow>>();
    QPointer<TileApp> tileApp(&app);
    QPointer<PreferencesModel> store(preferences);
    const auto factory = [open, tileApp, store]() -> QWidget * {
        // Two requests in one turn both reach the factory before the first window is shown
        // and registered; the second brings the first forward instead of making another.
        if (*open) {
            TileApp::bringToFront(open->data());
            return nullptr;
        }
        auto *window = new SettingsWindow(store, tileApp, [] {
            const AppModel *current = AppModel::current();
            return current ? current->processName() : QString();
        });
        *open = window;
        return window;
    };
    app.registerKind({
        .id = QStringLiteral("Settings"),
        .title = QStringLiteral("Settings"),
        .registryTitle = QStringLiteral("Settings"),
        .size = {minimumWidth, 420},
        .factory = factory,
    });
    if (preferences) {
        QObject::connect(preferences, &PreferencesModel::settingsWindowRequested, &app, [tileApp] {
            if (tileApp) {
                tileApp->openSettings();
            }
        });
    }
}

void SettingsWindow::followSelectedTab(int tab) {
    // A request is followed whenever it differs from the tab on show, so asking again for the
    // tab last asked for still switches back to it after the user picked another.
    if (tab >= 0 && tab < m_tabs->count() && tab != m_tabs->currentIndex()) {
        m_tabs->setCurrentIndex(tab);
    }
}

void SettingsWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateTabSymbols();
    }
}

void SettingsWindow::updateTabSymbols() {
    const QColor color = palette().color(QPalette::WindowText);
    for (std::size_t i = 0; i < std::size(tabEntries); ++i) {
        m_tabs->setTabIcon(int(i),
                           SymbolImage::icon(QString::fromUtf16(tabEntries[i].symbol), color));
    }
}
