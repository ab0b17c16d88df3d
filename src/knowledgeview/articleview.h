#pragma once

#include "knowledge/knowledgebasemodel.h"
#include "knowledge/markparser.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

/// The drawn article of the knowledge window: its title, then one widget per mark-up
/// element (text, heading, image, note), or nothing when no article is shown. Owned by the
/// window's scroll area; GUI thread.
class ArticleView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ArticleView)

public:
    static constexpr int spacing = 6;

    /// `imagePath` finds the file of an image an article names.
    explicit ArticleView(std::function<std::optional<QString>(const QString &)> imagePath,
                         QWidget *parent = nullptr);

    /// Shows `article`, or empties the view.
    void showArticle(const std::optional<KnowledgeBaseModel::Article> &article);
    /// The article shown, if any.
    const std::optional<KnowledgeBaseModel::Article> &article() const { return m_article; }

    /// The point size of a heading of `level` (0: the article title) for a base size.
    static qreal headingPointSize(int level, qreal base);

signals:
    /// A link inside the article was activated; its full text.
    void linkActivated(const QString &link);

private:
    QWidget *elementView(const MarkParser::Element &element);
    QWidget *textView(const QString &text);
    QWidget *headingView(int level, const QString &text);
    QWidget *imageView(const QString &name, const MarkParser::ImageOptions &options);

    std::function<std::optional<QString>(const QString &)> m_imagePath;
    std::optional<KnowledgeBaseModel::Article> m_article;
    QVBoxLayout *m_layout;
};
