#pragma once

#include "uikit/colorswatch.h"

/// One colour swatch of the per-app pane: a circle in the tile colour inside a 16-point square
/// that turns grey, with a hard shadow above and a highlight below the circle, while it is the
/// app's default colour, and an outline in the highlight colour while it has the keyboard focus.
/// Owned by the pane; GUI thread.
class PreferencesColorButton final : public ColorSwatch {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesColorButton)

public:
    /// The frame the swatch is placed in, and the swatch itself.
    static constexpr int frameSide = 20;
    static constexpr int side = 16;

    PreferencesColorButton(TileColor color, std::function<void(TileColor)> action, bool selected,
                           QWidget *parent = nullptr);

    /// What is drawn behind the circle: "ControlOuterSelection" when selected, else clear.
    QColor backgroundColor() const;
    /// Whether the circle carries its two hard shadows.
    bool hasShadows() const { return isSelected(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
