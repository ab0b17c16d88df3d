#pragma once

#include "knowledge/knowledgebasemodel.h"

#include <QMainWindow>

class ArticleView;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;

/// The knowledge window ("kb"): a sidebar with the articles of its model and a search
/// field, and the selected article drawn beside it. Owns its `KnowledgeBaseModel`; made by
/// the "kb" window kind and deleted on close. GUI thread.
class KnowledgeWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KnowledgeWindow)

public:
    static constexpr int minimumWidth = 550;
    static constexpr int minimumHeight = 400;
    static constexpr int sidebarMinimumWidth = 130;

    /// The beginning of every knowledge window's title, by which the windows are found.
    static QString titlePrefix() { return QStringLiteral("Knowledge"); }

    /// Takes ownership of `model`.
    explicit KnowledgeWindow(KnowledgeBaseModel *model, QWidget *parent = nullptr);

    /// The "kb" window kind's window: on the article a queued `KnowledgeFileName` names,
    /// else on the default article.
    static KnowledgeWindow *
    create(const QString &resourceDirectory = KnowledgeBaseModel::defaultResourceDirectory());

    KnowledgeBaseModel *model() const { return m_model; }
    QListWidget *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    QLabel *noTopicsLabel() const { return m_noTopics; }
    ArticleView *articleView() const { return m_article; }
    QToolBar *toolBar() const { return m_toolBar; }
    QWidget *sidebar() const { return m_sidebar; }
    /// The window's "Hide Sidebar" / "Show Sidebar" command (Ctrl+Alt+S), in its View menu.
    QAction *sidebarCommand() const { return m_sidebarCommand; }

    /// What a link inside the article does: the model selects its full text.
    void openLink(const QString &link);
    /// Shows or hides the sidebar.
    void toggleSidebar();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placeViewMenu();
    void updateSidebarCommand();
    void rebuildList();
    void followSelection();
    void refreshArticle();

    KnowledgeBaseModel *m_model;
    QToolBar *m_toolBar;
    QToolButton *m_sidebarButton;
    QLabel *m_toolBarTitle;
    QAction *m_sidebarAction = nullptr;
    QAction *m_sidebarCommand = nullptr;
    bool m_viewMenuPlaced = false;
    QSplitter *m_splitter;
    QWidget *m_sidebar;
    QListWidget *m_list;
    QLabel *m_noTopics;
    QLineEdit *m_search;
    QScrollArea *m_scroll;
    ArticleView *m_article;
};
