#pragma once

#include "uikit/colorswatch.h"

/// The small round swatch of one tile colour in the tile menu: a filled circle in the colour,
/// on a blue square while it is the current choice. 16 × 16 points. Owned by the menu that
/// shows it; GUI thread.
class ColorButton final : public ColorSwatch {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorButton)

public:
    static constexpr int side = 16;

    ColorButton(TileColor color, std::function<void(TileColor)> action, bool selected,
                QWidget *parent = nullptr);

    /// What is drawn behind the circle: the blue of the current choice, or transparent.
    QColor backgroundColor() const;
    /// The colour of the circle.
    QColor swatchColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
