#pragma once

#include <QStyledItemDelegate>

#include <functional>

/// Paints one row of the knowledge window's sidebar: the document symbol and the article's
/// title on one line, on a blue rounded ground while it is the selected article. Owned by
/// the sidebar list; GUI thread.
class ArticleRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ArticleRowDelegate)

public:
    /// The item data role that holds the row's article file name.
    static constexpr int fileNameRole = Qt::UserRole + 1;
    static constexpr int padding = 8;
    static constexpr int iconSize = 16;
    static constexpr qreal cornerRadius = 8;

    /// `selectedFileName` answers which article the model has selected.
    explicit ArticleRowDelegate(std::function<QString()> selectedFileName,
                                QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<QString()> m_selectedFileName;
};
