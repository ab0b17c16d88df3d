#pragma once

#include <QColor>
#include <QPlainTextEdit>

/// The one-line editor of a hand-made tile's pattern: reports every edit at once and shows an
/// invalid pattern in red with a tooltip. Owned by the pattern field; GUI thread only.
class PatternEditor final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PatternEditor)

public:
    explicit PatternEditor(QWidget *parent = nullptr);

    QString pattern() const { return toPlainText(); }
    /// Shows `pattern` unless it is already shown; never reports it as an edit.
    void setPattern(const QString &pattern);
    /// Red text and the error tooltip while true.
    void setInvalid(bool invalid);
    bool isInvalid() const { return m_invalid; }
    /// The colour of a valid pattern's text.
    void setNormalTextColor(const QColor &color);
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// The user changed the text (typing, deleting, pasting).
    void patternEdited(const QString &pattern);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    void applyLook();

    bool m_invalid = false;
    bool m_settingText = false;
    QColor m_normalColor;
};
