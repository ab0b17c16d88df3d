#pragma once

#include "engine/tilecolor.h"

#include <QAbstractButton>

#include <functional>

/// One colour swatch of the per-app pane: a circle in the tile colour inside a 16-point square
/// that turns grey, with a hard shadow above and a highlight below the circle, while it is the
/// app's default colour. A click calls its action with its colour. Owned by the pane; GUI
/// thread.
class PreferencesColorButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesColorButton)

public:
    /// The frame the swatch is placed in, and the swatch itself.
    static constexpr int frameSide = 20;
    static constexpr int side = 16;

    PreferencesColorButton(TileColor color, std::function<void(TileColor)> action, bool selected,
                           QWidget *parent = nullptr);

    TileColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    /// What is drawn behind the circle: "ControlOuterSelection" when selected, else clear.
    QColor backgroundColor() const;
    /// Whether the circle carries its two hard shadows.
    bool hasShadows() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TileColor m_color;
    std::function<void(TileColor)> m_action;
    bool m_selected;
};
