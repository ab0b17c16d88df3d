#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>

/// A one-line, read-only text view of styled runs, cut at its end with an ellipsis when the
/// runs do not fit; shows an auto-capture pattern in a tile's header. GUI thread only.
class AttributedField final : public QTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttributedField)

public:
    /// One piece of text with its style.
    struct Run {
        QString text;
        QTextCharFormat format;
    };

    /// `background` is painted as given, or at alpha 0.25 when `dark`; it is fixed for the
    /// field's life, as are editability and alignment.
    AttributedField(const QList<Run> &runs, bool isEditable, Qt::Alignment alignment,
                    const QColor &background, bool dark, QWidget *parent = nullptr);

    /// Replaces what the field shows.
    void setRuns(const QList<Run> &runs);
    QList<Run> runs() const { return m_runs; }
    /// The text shown now, after any cut (for checks and accessibility).
    QString shownText() const;
    Qt::Alignment alignment() const { return m_alignment; }
    QColor background() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void fill(QTextDocument *document, qsizetype keep) const;

    QList<Run> m_runs;
    // The viewport width the shown text was last fitted to; -1 before that or after new runs.
    int m_fittedWidth = -1;
    Qt::Alignment m_alignment;
    QColor m_background;
};
