#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

/// A borderless button drawn as one tinted symbol of the icon set (SymbolImage),
/// optionally over a filled circle; owned by the view that shows it (the tile frame, the
/// onboarding, the settings tabs), GUI thread only.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SymbolButton)

public:
    explicit SymbolButton(const QString &symbol, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    /// Opacity of the symbol itself.
    void setSymbolOpacity(qreal opacity);
    qreal symbolOpacity() const { return m_symbolOpacity; }
    /// A filled circle of the symbol's colour under the symbol, inset on every side; an opacity of
    /// 0 draws none.
    void setBackdrop(qreal opacity, qreal inset);
    qreal backdropOpacity() const { return m_backdropOpacity; }
    /// Draws the symbol in the inverse of its colour (for menus drawn inverted on light themes).
    void setInverted(bool inverted);
    bool isInverted() const { return m_inverted; }
    void setSymbolSize(const QSize &size);
    /// Lets the button take the keyboard focus (by Tab or a click), draws an outline in the
    /// highlight colour while it has it, and clicks it on Space, Return and Enter. Off by
    /// default: the tile frame's buttons stay out of the focus chain.
    void setKeyboardFocusable(bool focusable);
    bool isKeyboardFocusable() const { return focusPolicy() != Qt::NoFocus; }

    QSize sizeHint() const override;
    bool isHovered() const { return m_hovered; }

signals:
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovered(bool hovered);

    QString m_symbol;
    QColor m_color{Qt::black};
    qreal m_symbolOpacity = 1.0;
    qreal m_backdropOpacity = 0.0;
    qreal m_backdropInset = 0.0;
    bool m_inverted = false;
    bool m_hovered = false;
    QSize m_symbolSize{14, 14};
};
