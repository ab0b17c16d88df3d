/*
 * Builds the frame of one tile and keeps it in step with the tile model and the app model. The
 * constructor lays out the fixed parts, connects the signals, then calls the same rebuild and
 * refresh functions that the signals call later, so start and change share one path. A change of
 * kind swaps the content and, where needed, the header widget. A change in the grid renews the row
 * connections and restyles the close button, because being the first tile decides what closing
 * does. Hover and tooltips come in through an event filter on the child areas, palette changes
 * through event().
 */
#include "tiles/tileview.h"

#include "engine/appmodel.h"
#include "engine/tilerow.h"
#include "storage/alertqueue.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"
#include "tiles/patternfield.h"
#include "tiles/tilecontentview.h"
#include "tiles/tileheadlineview.h"
#include "tiles/tilemenu.h"
#include "tiles/tiletitlebar.h"
#include "uikit/palette.h"
#include "uikit/symbolbutton.h"
#include "uikit/tooltiptext.h"

#include <QEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int contentHeight = 70;
// The content ends at 30 + 70 = 100 of the 167 px panel, which leaves 67 px for the caption and
// the header; the header's two paddings take 32 of them. The panel height is fixed, so raising one
// of these values squeezes the rest.
constexpr int contentTopPadding = 30;
constexpr int headerPadding = 16;
constexpr qreal headerOpacity = 0.9;
constexpr int columnPadding = 8;
constexpr int controlTop = 4;
constexpr int closeLeading = 8;
constexpr int closeTop = 4;
constexpr int menuTrailing = 4;
constexpr int menuTop = 4;
constexpr int closeSize = 16;
constexpr qreal circleInset = 2;

} // namespace

// The parameter is moved into m_model, the first member declared, so TileMenu has to be given the
// member: the parameter is empty by then. The app model may be null, and the code here checks it
// before use.
TileView::TileView(TileModelPtr model, AppModel *appModel, PreferencesModel *preferences,
                   int gridRow, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_appModel(appModel)
    , m_preferences(preferences)
    , m_gridRow(gridRow)
    , m_contentArea(new QWidget(this))
    , m_header(new QWidget(this))
    , m_close(new SymbolButton(QStringLiteral("xmark"), this))
    , m_menu(new TileMenu(m_model, appModel, this)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(columnPadding, 0, columnPadding, 0);
    column->setSpacing(0);
    column->addSpacing(contentTopPadding);
    auto *contentBox = new QHBoxLayout(m_contentArea);
    contentBox->setContentsMargins(0, 0, 0, 0);
    contentBox->setSpacing(0);
    m_contentArea->setFixedHeight(contentHeight);
    // The value's tooltip is made when it is asked for: values may change thousands of times
    // a second, tooltips are read rarely.
    m_contentArea->installEventFilter(this);
    column->addWidget(m_contentArea);

    // The caption starts as the frame makes it: update count, empty text, rate 0, opacity 0.8.
    m_caption = new TileHeadlineView(m_model.get(), this);
    column->addWidget(m_caption, 0, Qt::AlignHCenter);

    auto *headerBox = new QHBoxLayout(m_header);
    headerBox->setContentsMargins(0, headerPadding, 0, headerPadding);
    // The effect sits on the header row, not on its child, so it stays when the pattern field and
    // the title strip are exchanged.
    auto *headerFade = new QGraphicsOpacityEffect(m_header);
    headerFade->setOpacity(headerOpacity);
    m_header->setGraphicsEffect(headerFade);
    m_header->setAttribute(Qt::WA_Hover);
    m_header->installEventFilter(this);
    column->addWidget(m_header);
    column->addStretch(1);

    // The button is 2 px larger than its symbol on each side; resizeEvent takes that margin off
    // again.
    m_close->setFixedSize(closeSize + 4, closeSize + 4);
    m_close->setSymbolSize({closeSize, closeSize});
    // The caption was created after these two and would otherwise stack above them.
    m_close->raise();
    m_menu->raise();
    connect(m_close, &QAbstractButton::clicked, this, &TileView::closeTile);
    connect(m_close, &SymbolButton::hoverChanged, this, [this](bool hovered) {
        m_isHoveringX = hovered;
        refreshCloseButton();
    });

    TileModel *tile = m_model.get();
    connect(tile, &TileModel::tileTypeChanged, this, [this] {
        rebuildContent();
        rebuildHeader();
    });
    connect(tile, &TileModel::tileSizeChanged, this, &TileView::applySize);
    connect(tile, &TileModel::backgroundColorChanged, this, qOverload<>(&QWidget::update));
    if (m_appModel) {
        connect(m_appModel, &AppModel::processNameChanged, this, [this] {
            refreshWindowTitle();
            if (m_titleBar) {
                m_titleBar->setTitle(processName());
            }
        });
        // Rows may have come or gone, so their connections are renewed, and another tile may now
        // be the first.
        connect(m_appModel, &AppModel::tilesChanged, this, [this] {
            watchRows();
            refreshCloseButton();
        });
        connect(m_appModel, &AppModel::updateChanged, this, &TileView::refreshCloseButton);
    }
    watchRows();
    applySize();
    rebuildContent();
    rebuildHeader();
    refreshCloseButton();
    refreshColorScheme();
}

TileView::~TileView() = default;

AppModel *TileView::appModel() const {
    return m_appModel;
}

PatternField *TileView::patternField() const {
    return m_patternField;
}

TileTitleBar *TileView::titleBar() const {
    return m_titleBar;
}

int TileView::widthFor(TileSize size) {
    return size == TileSize::wide ? wideWidth : singleWidth;
}

QString TileView::processName() const {
    return m_appModel ? m_appModel->processName() : QString();
}

// Tiles are compared by id. With no rows, or with an empty first row, no tile counts as the first.
bool TileView::isFirstTile() const {
    if (!m_appModel) {
        return false;
    }
    const auto &rows = m_appModel->tiles();
    if (rows.isEmpty() || rows.first()->tiles().isEmpty()) {
        return false;
    }
    return rows.first()->tiles().first()->id() == m_model->id();
}

void TileView::closeTile() {
    if (!m_appModel) {
        return;
    }
    // A first tile that is itself the top-level widget has no window around it, so nothing is
    // closed then.
    if (isFirstTile()) {
        // The window that holds this tile, whichever window has the focus: the tile stays in
        // the layout.
        if (QWidget *own = window(); own != this) {
            own->close();
        }
        return;
    }
    m_appModel->removeTile(m_model.get());
}

void TileView::openAppSettings() {
    if (!m_appModel) {
        return;
    }
    // Registration does not depend on the preferences model; without one, only the request for the
    // window is skipped.
    m_appModel->registerAppSettings();
    if (m_preferences) {
        m_preferences->requestSettingsWindow(PreferencesTab::appsSettings, processName());
    }
}

void TileView::revealFile() {
    // The folder that holds the file, never the file itself: opening the file would run
    // whatever the desktop associates with its type.
    const QString folder = QFileInfo(processName()).absolutePath();
    // For "/var/log/app.log" this opens "/var/log". The path is cut as text, so the file need not
    // exist any more.
    m_urlOpener.open(QUrl::fromLocalFile(folder));
}

void TileView::setUrlOpener(UrlOpener opener) {
    m_urlOpener = std::move(opener);
}

void TileView::applySize() {
    setFixedSize(widthFor(m_model->tileSize()), panelHeight);
    updateGeometry();
}

void TileView::rebuildContent() {
    const TileType type = m_model->tileType();
    // m_contentType is empty before the first call, so the first content is built in any case.
    // m_content is checked too, because it turns null once the view is destroyed.
    if (m_contentType == type && m_content) {
        return;
    }
    if (m_content) {
        // The old view may be inside a call of its own (a model signal it is handling).
        m_content->hide();
        // Deletion waits for the event loop; left in the layout, the old view would share the row
        // with the new one until then.
        m_contentArea->layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_contentType = type;
    m_content = createTileContentView(m_model.get(), m_contentArea);
    m_contentArea->layout()->addWidget(m_content);
    // A child added to a parent that is already visible starts hidden, so it is shown here at
    // once.
    m_content->show();
}

// The header depends only on whether the kind is activity, so a change between two other kinds
// keeps the pattern field.
void TileView::rebuildHeader() {
    const bool activity = m_model->tileType() == TileType::activity;
    if (activity ? bool(m_titleBar) : bool(m_patternField)) {
        return;
    }
    // The widget of the other sort; null on the call from the constructor.
    QWidget *old =
        activity ? static_cast<QWidget *>(m_patternField) : static_cast<QWidget *>(m_titleBar);
    if (old) {
        old->hide();
        m_header->layout()->removeWidget(old);
        old->deleteLater();
    }
    if (activity) {
        m_titleBar = new TileTitleBar(m_header);
        m_titleBar->setTitle(processName());
        // The pointer may already be over the header when the kind changes. A new strip starts
        // without the button, and setSettingsButtonVisible would ignore a repeated true.
        m_titleBar->setSettingsButtonVisible(m_isSettingsButtonVisible);
        connect(m_titleBar, &TileTitleBar::settingsClicked, this, &TileView::openAppSettings);
        connect(m_titleBar, &TileTitleBar::revealRequested, this, &TileView::revealFile);
        m_header->layout()->addWidget(m_titleBar);
    } else {
        m_patternField = new PatternField(m_model, m_header);
        m_header->layout()->addWidget(m_patternField);
    }
}

// Runs from the event filter, before the content area handles the tooltip event, so that same
// event shows the text set here.
void TileView::refreshValueToolTip() {
    m_contentArea->setToolTip(ToolTipText::plain(m_model->value()));
}

void TileView::refreshCloseButton() {
    const QColor glyphs = Palette::controlDrawnGlyphs();
    m_close->setColor(glyphs);
    // The first tile shows a circle that becomes a crossed circle with a stronger backdrop under
    // the pointer. Other tiles show a plain cross that ignores hovering.
    if (isFirstTile()) {
        m_close->setSymbol(m_isHoveringX ? QStringLiteral("xmark.circle")
                                         : QStringLiteral("circle"));
        m_close->setSymbolOpacity(m_isHoveringX ? 0.8 : 0.67);
        m_close->setBackdrop(m_isHoveringX ? 0.3 : 0.15, circleInset);
    } else {
        m_close->setSymbol(QStringLiteral("xmark"));
        m_close->setSymbolOpacity(0.9);
        m_close->setBackdrop(0, 0);
    }
}

void TileView::refreshWindowTitle() {
    if (!m_appModel) {
        return;
    }
    // Without a parent this is the tile itself, so event() calls here again on ParentChange to
    // title the new window.
    QWidget *own = window();
    const QString name = processName();
    own->setWindowTitle(Localizable::string(QStringLiteral("Tile for: %@")).arg(name));
    own->setProperty(processNameProperty, name);
}

void TileView::refreshColorScheme() {
    m_menu->setInverted(!Palette::isDarkAppearance());
}

void TileView::watchRows() {
    // Without this, a row that stays in the grid would be connected once more on each change and
    // refresh the button several times.
    for (const auto &connection : std::as_const(m_rowConnections)) {
        disconnect(connection);
    }
    m_rowConnections.clear();
    if (!m_appModel) {
        return;
    }
    // A row's own list can change without the grid changing (the first tile removed).
    for (TileRow *row : m_appModel->tiles()) {
        m_rowConnections.append(
            connect(row, &TileRow::tilesChanged, this, &TileView::refreshCloseButton));
    }
}

void TileView::setSettingsButtonVisible(bool visible) {
    if (visible == m_isSettingsButtonVisible) {
        return;
    }
    m_isSettingsButtonVisible = visible;
    if (m_titleBar) {
        m_titleBar->setSettingsButtonVisible(visible);
    }
}

bool TileView::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        refreshWindowTitle();
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        refreshColorScheme();
        refreshCloseButton();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TileView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_contentArea && event->type() == QEvent::ToolTip) {
        refreshValueToolTip();
    }
    // With WA_Hover set, one move of the pointer can bring both an Enter and a HoverEnter; the
    // setter ignores the second, so the fade starts once. The events are not consumed.
    if (watched == m_header) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
            setSettingsButtonVisible(true);
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
            setSettingsButtonVisible(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TileView::paintEvent(QPaintEvent *) {
    // Without a colour nothing is painted and the parent's background shows through.
    if (const auto color = m_model->backgroundColor()) {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::color(*color));
    }
}

void TileView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Both controls are outside the layout and are placed by hand: x = 8 - 2 = 6, y = 4 + 4 - 2 =
    // 6.
    m_close->move(closeLeading - 2, controlTop + closeTop - 2);
    m_menu->setFixedHeight(closeSize + 4);
    // Placed from the right edge: a menu 30 px wide in a 200 px tile starts at 200 - 4 - 30 = 166.
    m_menu->move(width() - menuTrailing - m_menu->width(), controlTop + menuTop - 2);
}
