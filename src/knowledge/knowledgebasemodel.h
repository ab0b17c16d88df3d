#pragma once

#include "storage/decodingerror.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

/// The model of one knowledge window: the ordered index of the help articles read from the
/// resource folder at creation, its title search and the selected article. Owned by its
/// window; the newest one is reachable as `current()`. GUI thread.
class KnowledgeBaseModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KnowledgeBaseModel)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)

public:
    /// One loaded article; its file name is its identity.
    struct Article {
        QString fileName;
        QString title;
        QString content;

        const QString &id() const { return fileName; }
        /// {"fileName": …, "title": …, "content": …}
        QJsonValue encode() const;
        /// All three keys required, each a text.
        static DecodeResult<Article> decode(const QJsonValue &json);

        friend bool operator==(const Article &, const Article &) = default;
    };

    /// The shipped articles' folder in the resources.
    static QString defaultResourceDirectory() { return QStringLiteral(":/knowledge"); }
    static QString defaultFileName() { return QStringLiteral("default.md"); }

    /// Builds the index from `resourceDirectory`; a given `file` is preselected and recorded
    /// as a usage event, none preselects "default.md" silently.
    explicit KnowledgeBaseModel(const std::optional<QString> &file = std::nullopt,
                                QString resourceDirectory = defaultResourceDirectory(),
                                QObject *parent = nullptr);
    ~KnowledgeBaseModel() override;

    /// The most recently created model still alive, or null.
    static KnowledgeBaseModel *current();

    QUuid uuid() const { return m_uuid; }
    const QList<Article> &indexSource() const { return m_indexSource; }
    const QList<Article> &index() const { return m_index; }
    const QString &selected() const { return m_selected; }
    const QString &searchQuery() const { return m_searchQuery; }
    const QString &preselectedFileName() const { return m_preselectedFileName; }
    const QString &resourceDirectory() const { return m_resourceDirectory; }

    /// The first article of `index` named `selected`, or none.
    std::optional<Article> selectedArticle() const;

    /// Makes `fileName` the selection and records the usage event, also for the same name
    /// and for "".
    void select(const QString &fileName);
    /// Filters `index` by title (ignoring case); one match is selected, none clears the
    /// selection.
    void setSearchQuery(const QString &query);

    /// The path of an image an article names: the resource folder's top level or its
    /// "images" folder, with ".png" tried for a name without extension; none when missing.
    std::optional<QString> imagePath(const QString &name) const;

    // The steps of building the index, each usable alone.
    /// Every ".md" file below `directory` except "toc.md" and "default.md", by bare name,
    /// in name order; hidden files and folders are skipped.
    static QStringList listArticleFiles(const QString &directory);
    /// The names the table of contents lists, in order, repetitions kept.
    static QStringList tableOfContents(const QString &text);
    static QStringList readTableOfContents(const QString &directory);
    /// The names of `scanned` that the table of contents does not list, in order.
    static QStringList filesNotInContents(const QStringList &contents, const QStringList &scanned);
    /// The article made from a resource's text; none when it does not begin with "# ".
    static std::optional<Article> articleFromText(const QString &fileName, const QString &text);
    static std::optional<Article> loadArticle(const QString &directory, const QString &fileName);
    static QList<Article> loadArticles(const QString &directory, const QStringList &names);

signals:
    void indexChanged();
    void selectedChanged();
    void searchQueryChanged();

private:
    QUuid m_uuid;
    QString m_resourceDirectory;
    QList<Article> m_indexSource;
    QList<Article> m_index;
    QString m_searchQuery;
    QString m_selected;
    QString m_preselectedFileName;
};

size_t qHash(const KnowledgeBaseModel::Article &article, size_t seed = 0);
