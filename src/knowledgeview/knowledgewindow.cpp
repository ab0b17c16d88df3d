/*
 * Builds the window around one model and keeps list, article and sidebar in step with it. Clicks,
 * keys, links and the search text change only the model; its signals then lead to `rebuildList`,
 * `followSelection` and `refreshArticle`, which read the new state back. The sidebar may be hidden
 * only while an article is shown, a rule that `toggleSidebar`, `updateSidebarCommand` and
 * `refreshArticle` keep together. The View menu is added later, at the first show event.
 */
#include "knowledgeview/knowledgewindow.h"

#include "knowledgeview/articlerowdelegate.h"
#include "knowledgeview/articleview.h"
#include "knowledgeview/knowledgefilename.h"
#include "storage/arguments.h"
#include "storage/localizable.h"
#include "uikit/palette.h"
#include "uikit/symbolimage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Draws the symbol at three sizes, so the icon has a pixmap close to the size a style asks for. It
// reads the application's pixel ratio, so a QApplication must exist.
QIcon symbolIcon(const QString &name, const QColor &color) {
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        icon.addPixmap(SymbolImage::pixmap(name, size, color, qApp->devicePixelRatio()));
    }
    return icon;
}

} // namespace

// `model` must not be null: it is used at once. Members are initialised in the order the class
// declares them, so the toolbar, the splitter, the sidebar and the scroll area have to be declared
// before the widgets that take them as parent.
KnowledgeWindow::KnowledgeWindow(KnowledgeBaseModel *model, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_toolBar(new QToolBar(this))
    , m_sidebarButton(new QToolButton(m_toolBar))
    , m_toolBarTitle(new QLabel(m_toolBar))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new QWidget(m_splitter))
    , m_list(new QListWidget(m_sidebar))
    , m_noTopics(new QLabel(m_sidebar))
    , m_search(new QLineEdit(m_sidebar))
    , m_scroll(new QScrollArea(m_splitter))
    , m_article(new ArticleView([model](const QString &name) { return model->imagePath(name); },
                                m_scroll)) {
    // The window takes ownership, so the model lives as long as the callbacks below that use it.
    m_model->setParent(this);
    setObjectName(QStringLiteral("KnowledgeWindow"));
    // The window keeps its title while no article is shown, so it can always be found.
    setWindowTitle(Localizable::string(QStringLiteral("Knowledge Base")));
    setMinimumSize(minimumWidth, minimumHeight);
    resize(820, 580);

    m_toolBar->setObjectName(QStringLiteral("KnowledgeToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // Hiding this action keeps the toolbar out of the main window's context menu, where it could
    // otherwise be switched off.
    m_toolBar->toggleViewAction()->setVisible(false);
    m_sidebarButton->setObjectName(QStringLiteral("SidebarButton"));
    m_sidebarButton->setIcon(
        symbolIcon(QStringLiteral("sidebar.leading"), palette().color(QPalette::ButtonText)));
    m_sidebarButton->setToolTip(Localizable::string(QStringLiteral("ToggleSidebar")));
    m_sidebarButton->setAutoRaise(true);
    connect(m_sidebarButton, &QToolButton::clicked, this, &KnowledgeWindow::toggleSidebar);
    // In a toolbar a widget is shown and hidden through the action returned here, not through the
    // widget itself; `refreshArticle` relies on it.
    m_sidebarAction = m_toolBar->addWidget(m_sidebarButton);
    m_toolBarTitle->setText(windowTitle());
    m_toolBarTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = m_toolBarTitle->font();
    titleFont.setBold(true);
    m_toolBarTitle->setFont(titleFont);
    m_toolBarTitle->setContentsMargins(8, 0, 0, 0);
    m_toolBar->addWidget(m_toolBarTitle);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // The strip keeps the height it has with its button, so that nothing below it moves when
    // the button goes with the article.
    m_toolBar->setMinimumHeight(m_toolBar->sizeHint().height());

    // One action serves both the shortcut and the View menu, so text and enabled state are set in
    // one place, `updateSidebarCommand`.
    m_sidebarCommand = new QAction(this);
    m_sidebarCommand->setObjectName(QStringLiteral("SidebarCommand"));
    m_sidebarCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    m_sidebarCommand->setShortcutContext(Qt::WindowShortcut);
    connect(m_sidebarCommand, &QAction::triggered, this, &KnowledgeWindow::toggleSidebar);
    // Also without a menu bar the shortcut reaches the window.
    addAction(m_sidebarCommand);

    auto *sidebarLayout = new QVBoxLayout(m_sidebar);
    sidebarLayout->setContentsMargins(6, 6, 6, 6);
    m_sidebar->setMinimumWidth(sidebarMinimumWidth);
    m_list->setObjectName(QStringLiteral("ArticleList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The list keeps no selection of its own: the delegate asks the model which row to paint as
    // selected, so the two cannot disagree.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setSpacing(1);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setItemDelegate(new ArticleRowDelegate([this] { return m_model->selected(); }, m_list));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_model->select(item->data(ArticleRowDelegate::fileNameRole).toString());
    });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        m_model->select(item->data(ArticleRowDelegate::fileNameRole).toString());
    });
    // Moving through the list with the keys opens each article on the way, as a sidebar does;
    // the current row set to follow the selection is already selected and records nothing.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // Clearing the list makes the current item null, and while the focus is elsewhere, as when
        // typing a search, the current row is moved by the code and not by the user. Neither may
        // select an article.
        if (!item || !m_list->hasFocus()) {
            return;
        }
        const QString fileName = item->data(ArticleRowDelegate::fileNameRole).toString();
        if (fileName != m_model->selected()) {
            m_model->select(fileName);
        }
    });
    sidebarLayout->addWidget(m_list, 1);

    m_noTopics->setObjectName(QStringLiteral("NoTopicsLabel"));
    m_noTopics->setText(
        Localizable::string(QStringLiteral("No topics found for this search query.")));
    m_noTopics->setTextFormat(Qt::PlainText);
    m_noTopics->setWordWrap(true);
    m_noTopics->setAlignment(Qt::AlignCenter);
    QFont headline = m_noTopics->font();
    headline.setBold(true);
    m_noTopics->setFont(headline);
    m_noTopics->setForegroundRole(QPalette::PlaceholderText);
    sidebarLayout->addWidget(m_noTopics);

    m_search->setObjectName(QStringLiteral("SearchField"));
    m_search->setPlaceholderText(Localizable::string(QStringLiteral("Search topics")));
    m_search->setClearButtonEnabled(true);
    // Each change of the text filters at once. As a single match gets selected and no match clears
    // the selection, typing alone can change or remove the shown article.
    connect(m_search, &QLineEdit::textChanged, m_model, &KnowledgeBaseModel::setSearchQuery);
    sidebarLayout->addWidget(m_search);
    sidebarLayout->addSpacing(1);

    m_scroll->setObjectName(QStringLiteral("ArticleScroll"));
    // The article takes the width of the viewport, so its text wraps there instead of running on
    // to the right.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setBackgroundRole(QPalette::Base);
    m_scroll->viewport()->setBackgroundRole(QPalette::Base);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_article->setAutoFillBackground(false);
    m_scroll->setWidget(m_article);
    connect(m_article, &ArticleView::linkActivated, this, &KnowledgeWindow::openLink);

    m_splitter->setObjectName(QStringLiteral("KnowledgeSplitter"));
    // The handle cannot drag the sidebar down to nothing; the sidebar rule tests `isHidden()`,
    // which would not notice a collapsed one.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_scroll);
    // Extra width goes to the article, while the sidebar stays near the 220 it starts with.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({220, 600});
    setCentralWidget(m_splitter);

    // The shown article is looked up in the filtered index, so a search can drop it although the
    // selected name is unchanged; hence the article is refreshed here too.
    connect(m_model, &KnowledgeBaseModel::indexChanged, this, [this] {
        rebuildList();
        refreshArticle();
    });
    connect(m_model, &KnowledgeBaseModel::selectedChanged, this, [this] {
        followSelection();
        refreshArticle();
    });
    // The model made its index and preselection before these connections existed, so the first
    // state is fetched by hand.
    rebuildList();
    refreshArticle();
}

// Takes the queued argument, if there is one; without it the model gets no name and preselects its
// default article. The window is created without a parent, so it is the caller's to manage.
KnowledgeWindow *KnowledgeWindow::create(const QString &resourceDirectory) {
    std::optional<QString> name;
    if (std::optional<KnowledgeFileName> argument = Arguments::take<KnowledgeFileName>()) {
        name = argument->name;
    }
    return new KnowledgeWindow(new KnowledgeBaseModel(name, resourceDirectory));
}

// The link is used as a file name as it stands. If the index has no article of that name, none is
// shown and `refreshArticle` brings the sidebar back.
void KnowledgeWindow::openLink(const QString &link) {
    m_model->select(link);
}

void KnowledgeWindow::toggleSidebar() {
    // With no article shown the sidebar is all the window has; it stays.
    if (!m_sidebar->isHidden() && !m_article->article()) {
        return;
    }
    m_sidebar->setVisible(m_sidebar->isHidden());
    updateSidebarCommand();
}

void KnowledgeWindow::updateSidebarCommand() {
    // `isHidden()` gives the sidebar's own state; `isVisible()` would also be false while the
    // window itself is not on screen.
    const bool shown = !m_sidebar->isHidden();
    m_sidebarCommand->setText(
        Localizable::string(shown ? QStringLiteral("HideSidebar") : QStringLiteral("ShowSidebar")));
    // Mirrors the refusal in `toggleSidebar`: the command is disabled just when the sidebar is
    // shown without an article. A hidden sidebar can be brought back in either case.
    m_sidebarCommand->setEnabled(!shown || m_article->article().has_value());
}

void KnowledgeWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The application's menus are on the bar by the time the window shows.
    placeViewMenu();
}

void KnowledgeWindow::placeViewMenu() {
    if (m_viewMenuPlaced) {
        return;
    }
    // A window gets a show event each time it is shown again; the flag keeps a second View menu
    // off the bar.
    m_viewMenuPlaced = true;
    QMenuBar *bar = menuBar();
    auto *view = new QMenu(Localizable::string(QStringLiteral("View")), bar);
    view->setObjectName(QStringLiteral("View"));
    view->addAction(m_sidebarCommand);
    // Where the desktop's menus keep it: before the Window menu, else last.
    QAction *before = nullptr;
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->menu()->objectName() == QLatin1String("Window")) {
            before = action;
            break;
        }
    }
    // With `before` still null, `insertMenu` appends the menu at the end.
    bar->insertMenu(before, view);
}

void KnowledgeWindow::rebuildList() {
    m_list->clear();
    for (const KnowledgeBaseModel::Article &article : m_model->index()) {
        auto *item = new QListWidgetItem(article.title, m_list);
        item->setData(ArticleRowDelegate::fileNameRole, article.fileName);
    }
    // The label is for a search without result; an index that is empty without a query shows just
    // an empty list.
    m_noTopics->setVisible(m_model->index().isEmpty() && !m_model->searchQuery().isEmpty());
    // Clearing the list lost its current row, so it is set again among the new items.
    followSelection();
}

void KnowledgeWindow::followSelection() {
    // The keyboard's current row follows the selection, so one row looks chosen.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(ArticleRowDelegate::fileNameRole).toString() ==
            m_model->selected()) {
            // `NoUpdate` moves the current row without touching the list's selection. The first
            // row of that name wins, as in `selectedArticle()`; with no such row the current one
            // stays.
            m_list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
            break;
        }
    }
    // The list's own data may be unchanged, so it would not repaint by itself; the delegate asks
    // for the selected name only while painting.
    m_list->viewport()->update();
}

void KnowledgeWindow::refreshArticle() {
    std::optional<KnowledgeBaseModel::Article> article = m_model->selectedArticle();
    // Whole articles are compared, so selecting the shown one again rebuilds nothing and keeps the
    // scroll position.
    if (article != m_article->article()) {
        m_article->showArticle(article);
        m_scroll->verticalScrollBar()->setValue(0);
    }
    // The toolbar's button belongs to a shown article; the strip and the window's title stay.
    // Without an article the sidebar comes back, or a hidden one could never be shown again.
    m_sidebarAction->setVisible(article.has_value());
    if (!article) {
        m_sidebar->show();
    }
    // Comes last because it reads both the article and the sidebar's state, which the steps above
    // may have changed.
    updateSidebarCommand();
}
