#pragma once

#include <QWidget>

class ArticleTextView;

/// A call-out note of a help article: its text (inline mark-up rendered) beside an orange
/// bar on a faint orange ground, 50 points high, or as high as a longer text needs. Made by
/// `ArticleView`; GUI thread.
class NoteView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteView)

public:
    /// The height of a note whose text fits; a longer one grows to its text.
    static constexpr int noteHeight = 50;
    static constexpr int barWidth = 6;
    static constexpr qreal cornerRadius = 6;

    explicit NoteView(const QString &text, QWidget *parent = nullptr);

    ArticleTextView *label() const { return m_label; }

signals:
    void linkActivated(const QString &link);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ArticleTextView *m_label;
};
