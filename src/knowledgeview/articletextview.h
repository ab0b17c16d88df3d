#pragma once

#include <QTextBrowser>

/// A run of article text (rich text with links) that wraps at its own width, at word
/// boundaries where it can and anywhere where a word is wider than the line, and is exactly as
/// high as its text at that width. Read-only and selectable; a link reports its address.
/// Owned by the article view; GUI thread.
class ArticleTextView final : public QTextBrowser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ArticleTextView)

public:
    explicit ArticleTextView(const QString &html, QWidget *parent = nullptr);

    /// The rich text the view was made with.
    QString html() const { return m_html; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// A link was activated; its address as written in the text.
    void linkActivated(const QString &link);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_html;
    // The layouts ask for the same width many times in a row.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
