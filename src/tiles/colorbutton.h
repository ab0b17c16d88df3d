#pragma once

#include "engine/tilecolor.h"

#include <QAbstractButton>

#include <functional>

/// The small round swatch of one tile colour: a filled circle in the colour, on a blue square
/// while it is the current choice; a click calls its action once with its colour. 16 × 16
/// points. Owned by the menu or pane that shows it; GUI thread.
class ColorButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorButton)

public:
    static constexpr int side = 16;

    ColorButton(TileColor color, std::function<void(TileColor)> action, bool selected,
                QWidget *parent = nullptr);

    TileColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    /// What is drawn behind the circle: the blue of the current choice, or transparent.
    QColor backgroundColor() const;
    /// The colour of the circle.
    QColor swatchColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TileColor m_color;
    std::function<void(TileColor)> m_action;
    bool m_selected;
};
