#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>

/// A borderless button of the welcome window: a blue symbol followed by a rich text (a
/// localised text with its mark-up) in the primary colour, blue while `setTextHighlighted` is
/// on. GUI thread; owned by its window.
class QTextDocument;

class WelcomeButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeButton)

public:
    /// `symbolFont` sizes the symbol as a glyph of that font would be; `symbolPadding` is the
    /// room left and right of the symbol.
    WelcomeButton(QString symbol, QString html, const QFont &textFont, const QFont &symbolFont,
                  int symbolPadding, QWidget *parent = nullptr);
    ~WelcomeButton() override;

    QString symbol() const { return m_symbol; }
    QString html() const { return m_html; }
    bool isTextHighlighted() const { return m_textHighlighted; }
    void setTextHighlighted(bool highlighted);
    /// The colour the text is drawn in now.
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int symbolSide() const;
    /// The text laid out in the button's font: measured and drawn again and again while a
    /// window lays out and paints, it changes with the font alone.
    const QTextDocument &document() const;
    QSizeF textSize() const;

    QString m_symbol;
    QString m_html;
    mutable std::unique_ptr<QTextDocument> m_document;
    mutable QFont m_documentFont;
    mutable QSizeF m_textSize;
    QFont m_symbolFont;
    int m_symbolPadding;
    bool m_textHighlighted = false;
    bool m_focusRing = false;
};
