/*
 * Builds the start window from three layers placed by hand (bezel, list column, header) and turns
 * clicks into calls on the `Services` callbacks. Recent items travel from the preferences into
 * `WelcomeModel`, whose signal leads to `rebuildRecentSection` and from there to `placeLayers`.
 * All layers must therefore exist before the first load. Work that runs on a later turn holds
 * copies of callbacks or a `QPointer`, since the window may be gone by then.
 */
#include "welcome/welcomewindow.h"

#include "knowledge/inlinemarkup.h"
#include "platform/mainqueue.h"
#include "shell/logfilepicker.h"
#include "shell/recentitemview.h"
#include "shell/tileapp.h"
#include "storage/bundle.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"
#include "uikit/divider.h"
#include "uikit/palette.h"
#include "uikit/pressactions.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"
#include "welcome/bezelview.h"
#include "welcome/welcomebutton.h"
#include "welcome/welcomemodel.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <future>
#include <limits>

namespace {

// The window's own measures, in the sizes its design was drawn at.
constexpr QPoint panelOffset{230, 70};
constexpr QPoint listOffset{26, 56};
// Negative: the header stands left of the centre, while `panelOffset` moves the panel right and
// down.
constexpr int headerOffsetX = -90;
constexpr int headerSpacing = 16;
constexpr int iconWidth = 128;
constexpr int recentColumnWidth = 180;
constexpr int dividerWidth = 160;
// The add section's divider stands out a little more than a settings divider.
constexpr qreal dividerOpacity = 0.18;
constexpr int defaultPadding = 8;

// A title line of the header, centred.
QLabel *titleLabel(const QString &key, const QFont &font, QWidget *parent) {
    QLabel *label =
        TextLabel::rich(InlineMarkup::localizedHtml(key), font, parent, TextLabel::Shape::line);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Starts from the widget's own palette so its other roles stay, and sets both text roles so the
// colour holds whichever one the widget draws with.
void setTextColor(QWidget *widget, const QColor &color) {
    QPalette colors = widget->palette();
    colors.setColor(QPalette::WindowText, color);
    colors.setColor(QPalette::Text, color);
    widget->setPalette(colors);
}

// Returns a `QImage`, not a `QPixmap`, because it runs off the GUI thread, where pixmaps are not
// to be used.
QImage appIcon(qreal devicePixelRatio) {
    QSvgRenderer svg(QStringLiteral(":/images/AppIcon.svg"));
    // A drawing without a size counts as square, which also avoids dividing by zero below.
    const QSizeF size = svg.defaultSize().isEmpty() ? QSizeF(1, 1) : QSizeF(svg.defaultSize());
    // The width is fixed and the height follows the drawing: 256 by 192 gives 128 by 96, and at a
    // pixel ratio of 2 an image of 256 by 192 pixels.
    const QSize shown(iconWidth, qRound(iconWidth * size.height() / size.width()));
    QImage image(shown * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` holds undefined pixels, and the drawing need not cover them all.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is changed and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    // Set after the drawing, which thus works in plain pixels; from here on 256 pixels at a ratio
    // of 2 count as a width of 128.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// The icon's drawing holds a text, whose font is looked up and shaped as it is drawn: done on
// a thread of its own while the rest of the window is built.
std::future<QImage> appIconAhead(qreal devicePixelRatio) {
    // Without `launch::async` the work could be put off until `get()` and then run on the GUI
    // thread.
    return std::async(std::launch::async, [devicePixelRatio] { return appIcon(devicePixelRatio); });
}

void closeKeyWindow() {
    // Takes whichever window of the application is active. With none active nothing closes, and
    // the caller still carries on with its action.
    if (QWidget *key = QApplication::activeWindow()) {
        key->close();
    }
}

} // namespace

// Each callback is tested before it is called, so a window given empty `Services` still works; its
// actions then have no effect.
WelcomeWindow::Services
WelcomeWindow::applicationServices(TileApp &app,
                                   std::function<void(const QString &)> openKnowledge) {
    // The callbacks may be called after the application object is gone, so each one checks this
    // pointer first.
    QPointer<TileApp> tileApp(&app);
    Services services;
    services.openWindow = [tileApp](const QString &id, bool focusIfOpen) {
        if (tileApp) {
            tileApp->openWindow(id, focusIfOpen);
        }
    };
    services.openTileWindow = [tileApp](const QString &name, bool activate) {
        if (tileApp) {
            tileApp->openTileWindow(name, activate);
        }
    };
    services.closeWindows = [tileApp](const QString &prefix, int count) {
        if (tileApp) {
            tileApp->closeWindows(prefix, count);
        }
    };
    services.openKnowledge = std::move(openKnowledge);
    // The chooser opens after the welcome window closed, so it has no window to sit on.
    services.selectFile = [] {
        return LogFilePicker::selectFile(nullptr);
    };
    return services;
}

QString WelcomeWindow::versionString(const Bundle &bundle) {
    // The values "2.1" and "340" give "Version 2.1 (340)".
    return QStringLiteral("Version ") +
           bundle.infoString(QStringLiteral("CFBundleShortVersionString")) + QStringLiteral(" (") +
           bundle.infoString(QStringLiteral("CFBundleVersion")) + QStringLiteral(")");
}

QString WelcomeWindow::gettingStartedArticle() {
    return QStringLiteral("getting-started-zentra.md");
}

WelcomeWindow::WelcomeWindow(PreferencesModel *preferences, Services services, const Bundle &bundle,
                             WhatsNewSheet::Configuration whatsNew, QWidget *parent)
    : QMainWindow(parent)
    , m_preferences(preferences)
    , m_services(std::move(services))
    , m_whatsNew(std::move(whatsNew))
    , m_model(new WelcomeModel(this)) {
    setWindowTitle(QStringLiteral("Welcome to quorbel"));
    setObjectName(QStringLiteral("WelcomeWindow"));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("welcomeContent"));
    m_content->setFixedSize(contentWidth, contentHeight);
    // A plain child widget does not paint its background by itself; `applyColors` sets the colour
    // used here.
    m_content->setAutoFillBackground(true);
    setCentralWidget(m_content);
    // With the menu bar on top, the window keeps exactly the content's size: not resizable.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The window is not on a screen yet, so the application's ratio is used, which is the highest
    // among the screens. The call to `icon.get()` below waits if the drawing is not finished.
    std::future<QImage> icon = appIconAhead(qApp->devicePixelRatio());
    // Back to front: the bezel, the list laid on it, the header.
    m_bezel = new BezelView(m_content);
    // Siblings stack in the order they are made, so moving these lines would change which layer
    // covers which.
    m_listColumn = makeListColumn();
    m_header = makeHeader(versionString(bundle), QPixmap::fromImage(icon.get()));

    // Connected before the first load, whose signal is what builds the section.
    connect(m_model, &WelcomeModel::recentProcessesChanged, this,
            &WelcomeWindow::rebuildRecentSection);
    // Built with the stored list from the start; coming on screen loads it again, which
    // rebuilds nothing unless the list changed meanwhile.
    if (m_preferences) {
        m_model->loadRecents(*m_preferences);
    } else {
        // No load means no signal, so the empty section is built, hidden and placed directly.
        rebuildRecentSection();
    }
    // Comes last because it colours labels made in both the header and the list column.
    applyColors();
}

QWidget *WelcomeWindow::makeHeader(const QString &version, const QPixmap &appIcon) {
    auto *header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("welcomeHeader"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headerSpacing);

    auto *icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setPixmap(appIcon);
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(0);
    auto *title =
        titleLabel(QStringLiteral("Welcome"), TextStyle::font(TextStyle::Role::largeTitle), header);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    // The design sets the subtitle in Times, light and italic, as its own.
    QFont subtitleFont = TextStyle::family(QStringLiteral("Times"), QFont::Serif, 21, QFont::Light);
    subtitleFont.setItalic(true);
    m_subtitle = titleLabel(QStringLiteral("for Mac"), subtitleFont, header);
    m_subtitle->setObjectName(QStringLiteral("welcomeSubtitle"));
    titleBlock->addWidget(title, 0, Qt::AlignHCenter);
    titleBlock->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    column->addLayout(titleBlock);

    // Shown as it is: the version is data, not a looked-up text.
    m_version = new QLabel(version, header);
    m_version->setObjectName(QStringLiteral("versionRow"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setFont(TextStyle::font(TextStyle::Role::body));
    m_version->setAlignment(Qt::AlignHCenter);
    m_version->setContentsMargins(0, 0, 0, 4);
    column->addWidget(m_version, 0, Qt::AlignHCenter);

    auto *help = new QVBoxLayout;
    help->setSpacing(0);
    // The space above and below the two buttons, on top of the column's own spacing.
    help->setContentsMargins(0, defaultPadding, 0, defaultPadding);
    auto *gettingStarted =
        new WelcomeButton(QStringLiteral("wand.and.stars"),
                          InlineMarkup::localizedHtml(QStringLiteral("Getting Started")),
                          TextStyle::font(TextStyle::Role::body),
                          TextStyle::font(TextStyle::Role::title2), 8, header);
    gettingStarted->setObjectName(QStringLiteral("Getting Started"));
    // The gap below is part of the button, through its size hint, so it also takes clicks.
    gettingStarted->setContentsMargins(0, 0, 0, defaultPadding);
    connect(gettingStarted, &QAbstractButton::clicked, this, &WelcomeWindow::openGettingStarted);
    auto *settings = new WelcomeButton(QStringLiteral("gear"),
                                       InlineMarkup::localizedHtml(QStringLiteral("OpenSettings")),
                                       TextStyle::font(TextStyle::Role::body),
                                       TextStyle::font(TextStyle::Role::title2), 8, header);
    settings->setObjectName(QStringLiteral("OpenSettings"));
    connect(settings, &QAbstractButton::clicked, this, &WelcomeWindow::openSettings);
    help->addWidget(gettingStarted, 0, Qt::AlignLeft);
    help->addWidget(settings, 0, Qt::AlignLeft);
    m_gettingStarted = gettingStarted;
    m_openSettings = settings;
    column->addLayout(help);
    // `addLayout` takes no alignment, so it is set once the layout is in the column. The block is
    // centred as a whole while its two buttons share a left edge.
    column->setAlignment(help, Qt::AlignHCenter);
    return header;
}

// `key` serves as both the text's look-up key and the object name. `m_listColumn` must be set
// already, as it becomes the parent.
WelcomeButton *WelcomeWindow::makeAddButton(const QString &symbol, const QString &key) {
    auto *button = new WelcomeButton(symbol, InlineMarkup::localizedHtml(key),
                                     TextStyle::font(TextStyle::Role::body),
                                     TextStyle::font(TextStyle::Role::body), 0, m_listColumn);
    button->setObjectName(key);
    // Only the text follows the press; the symbol stays blue throughout.
    new PressActions(button, [button](bool held) { button->setTextHighlighted(held); });
    return button;
}

QWidget *WelcomeWindow::makeListColumn() {
    // Assigned here and not only by the caller, because `makeAddButton` reads the member while the
    // column is being built.
    m_listColumn = new QWidget(m_content);
    m_listColumn->setObjectName(QStringLiteral("welcomeList"));
    auto *column = new QVBoxLayout(m_listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Lets the column follow its size hint as rows come and go, instead of keeping an old size.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_recentSection = new QWidget(m_listColumn);
    m_recentSection->setObjectName(QStringLiteral("recentSection"));
    m_recentSection->setFixedWidth(recentColumnWidth);
    auto *section = new QVBoxLayout(m_recentSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    m_recentHeader =
        TextLabel::rich(InlineMarkup::localizedHtml(QStringLiteral("Recently used")),
                        TextStyle::smallCaps(TextStyle::font(TextStyle::Role::headline)),
                        m_recentSection, TextLabel::Shape::line);
    m_recentHeader->setObjectName(QStringLiteral("recentHeader"));
    m_recentHeader->setContentsMargins(0, defaultPadding, 0, defaultPadding);
    section->addWidget(m_recentHeader);
    // The rows have a layout of their own, so a rebuild can empty it without touching the heading.
    m_recentRows = new QVBoxLayout;
    m_recentRows->setSpacing(0);
    section->addLayout(m_recentRows);
    column->addWidget(m_recentSection, 0, Qt::AlignLeft);

    auto *divider = new Divider(m_listColumn, dividerOpacity);
    divider->setObjectName(QStringLiteral("addDivider"));
    divider->setFixedSize(dividerWidth, 1);
    column->addSpacing(defaultPadding);
    column->addWidget(divider, 0, Qt::AlignLeft);
    column->addSpacing(defaultPadding);

    m_addApp = makeAddButton(QStringLiteral("macwindow.badge.plus"), QStringLiteral("AddApp"));
    connect(m_addApp, &QAbstractButton::clicked, this, &WelcomeWindow::addApp);
    column->addWidget(m_addApp, 0, Qt::AlignLeft);

    m_addFile = makeAddButton(QStringLiteral("doc.badge.plus"), QStringLiteral("AddFile"));
    // Its symbol is narrower than the window symbol; two points line the texts up.
    m_addFile->setContentsMargins(2, 0, 0, 0);
    connect(m_addFile, &QAbstractButton::clicked, this, &WelcomeWindow::addFile);
    column->addSpacing(defaultPadding);
    column->addWidget(m_addFile, 0, Qt::AlignLeft);
    return m_listColumn;
}

// Replaces all rows when the shown entries differ from the built ones, then renews the tab order
// and the placing.
void WelcomeWindow::rebuildRecentSection() {
    const QList<RecentProcess> shown = m_model->shownProcesses();
    // An unset optional equals no list, not even an empty one, so the first call gets through even
    // without entries.
    if (m_builtRecents == shown) {
        return;
    }
    m_builtRecents = shown;
    // `takeAt` hands over the item, and deleting an item does not delete its widget, so both are
    // deleted. This happens at once, so a rebuild must not be started from within a row's own
    // click.
    while (QLayoutItem *item = m_recentRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<WelcomeWindow> self(this);
    // The tab chain continues from here. With two rows it runs Getting Started, Settings, row 1,
    // row 2, add app, add file; with none, Settings leads straight to add app.
    QWidget *previous = m_openSettings;
    if (m_gettingStarted && m_openSettings) {
        setTabOrder(m_gettingStarted, m_openSettings);
    }
    for (const RecentProcess &entry : shown) {
        auto *row = new RecentItemView(
            entry.name, true, 4, true,
            [self](const QString &name) {
                if (self) {
                    self->openRecent(name);
                }
            },
            m_recentSection);
        row->setFont(TextStyle::font(TextStyle::Role::body));
        row->setFixedWidth(recentColumnWidth);
        m_recentRows->addWidget(row);
        // The keyboard goes through the window as it reads: header, then the list.
        if (previous) {
            setTabOrder(previous, row);
        }
        previous = row;
    }
    if (previous) {
        setTabOrder(previous, m_addApp);
        setTabOrder(m_addApp, m_addFile);
    }
    // A hidden section takes no room in the column, so this must come before `placeLayers`
    // measures it.
    m_recentSection->setVisible(!shown.isEmpty());
    placeLayers();
}

// Places the layers by hand, as `m_content` has no layout; it must run again whenever the size of
// the list or the header changes.
void WelcomeWindow::placeLayers() {
    m_listColumn->adjustSize();
    m_header->adjustSize();
    const QSize frame = BezelView::frameSize();
    // The panel is as large as the larger of bezel and list in each direction, so both are placed
    // from one common corner.
    const QSize list = m_listColumn->sizeHint();
    // Offsets move a layer from its centred place without changing how much room it takes.
    const QSize panel(qMax(frame.width(), list.width()), qMax(frame.height(), list.height()));
    // A panel of 300 by 280 gets its corner at 150 + 230 = 380 and 60 + 70 = 130, and the list
    // then starts at 406, 186.
    const QPoint panelTopLeft((contentWidth - panel.width()) / 2 + panelOffset.x(),
                              (contentHeight - panel.height()) / 2 + panelOffset.y());
    m_bezel->moveFrameTo(panelTopLeft);
    m_listColumn->move(panelTopLeft + listOffset);
    const QSize header = m_header->sizeHint();
    m_header->resize(header);
    // A header of 220 by 240 lands at 190 - 90 = 100 and 80.
    m_header->move((contentWidth - header.width()) / 2 + headerOffsetX,
                   (contentHeight - header.height()) / 2);
}

void WelcomeWindow::applyColors() {
    // While this is set, `changeEvent` ignores palette and style changes, so the palettes set
    // below cannot start this method again.
    m_applyingColors = true;
    QPalette background = m_content->palette();
    background.setColor(QPalette::Window, Palette::controlBackground());
    m_content->setPalette(background);

    // Read from the window's own palette, which this method does not change, so repeated calls do
    // not fade the colours further.
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    QColor faded = primary;
    faded.setAlphaF(0.9F);
    setTextColor(m_subtitle, faded);
    setTextColor(m_version, secondary);
    setTextColor(m_recentHeader, secondary);
    m_applyingColors = false;
}

void WelcomeWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // Colours set on a child no longer follow the window's palette, so they have to be worked out
    // again after a change.
    if (!m_applyingColors &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        applyColors();
    }
    // A new font changes the sizes of the header and the list, and no layout would move them.
    if (event->type() == QEvent::FontChange) {
        placeLayers();
    }
}

void WelcomeWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // A window coming back from the task bar was on screen all along.
    if (!event->spontaneous()) {
        handleAppear();
    }
}

void WelcomeWindow::handleAppear() {
    // Items stored while the window was hidden show up now; without preferences the section stays
    // as built.
    if (m_preferences) {
        m_model->loadRecents(*m_preferences);
    }
    // The sheet comes once the window stands on screen, so it has a window to cover.
    QPointer<WelcomeWindow> self(this);
    MainQueue::post([self] {
        // By this turn the window may be deleted or hidden again, and a sheet may already be open
        // after an earlier showing; in each case nothing is presented.
        if (self && self->isVisible() && !self->findChild<WhatsNewSheet *>()) {
            WhatsNewSheet::presentIfDue(self, self->m_whatsNew);
        }
    });
}

// Unlike the add actions, this opens the new window first and closes the welcome windows later.
void WelcomeWindow::openRecent(const QString &name) {
    if (m_services.openTileWindow) {
        m_services.openTileWindow(name, true);
    }
    // closeWindows itself waits a turn, so every welcome window goes two turns after the click.
    const auto closeWindows = m_services.closeWindows;
    // The closure holds a copy of the callback, not this window, which may be gone when it runs.
    MainQueue::post([closeWindows] {
        if (closeWindows) {
            // The largest int as the count sets no practical limit on how many windows close.
            closeWindows(QStringLiteral("Welcome"), std::numeric_limits<int>::max());
        }
    });
}

void WelcomeWindow::addApp() {
    // Must come before the new window opens, which could become the active one and be closed in
    // its place. A window deleted on close goes through `deleteLater`, so the members can still be
    // read below.
    closeKeyWindow();
    if (m_services.openWindow) {
        m_services.openWindow(QStringLiteral("process"), true);
    }
}

void WelcomeWindow::addFile() {
    closeKeyWindow();
    // The modal chooser runs on a later turn, after this window (and this click) are done.
    const auto selectFile = m_services.selectFile;
    const auto openTileWindow = m_services.openTileWindow;
    // Captures the two callbacks and not `this`, since the closed window may be deleted before
    // this turn comes.
    MainQueue::post([selectFile, openTileWindow] {
        if (!selectFile) {
            return;
        }
        // A cancelled chooser gives no path and nothing opens. A chosen path serves as the window
        // name, just as a recent entry's name does in `openRecent`.
        if (const std::optional<QString> path = selectFile(); path && openTileWindow) {
            openTileWindow(*path, true);
        }
    });
}

void WelcomeWindow::openGettingStarted() {
    // Closes first for the same reason as in `addApp`: the help window must not be the active one
    // yet.
    closeKeyWindow();
    if (m_services.openKnowledge) {
        m_services.openKnowledge(gettingStartedArticle());
    }
}

// The welcome window stays open here, and the request goes through the preferences, not
// `Services`; without preferences the click has no effect.
void WelcomeWindow::openSettings() {
    if (m_preferences) {
        m_preferences->requestSettingsWindow(PreferencesTab::general);
    }
}
