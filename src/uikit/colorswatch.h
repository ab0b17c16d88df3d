#pragma once

#include "engine/tilecolor.h"

#include <QAbstractButton>

#include <functional>

/// What every swatch of one tile colour shares, whatever it looks like: its colour, whether it
/// is drawn as the current choice, and its action, called once with the colour per click
/// (also by Space, Return or Enter when the swatch has the keyboard focus). The looks are the
/// subclasses'. GUI thread.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSwatch)

public:
    TileColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    /// Draws the swatch as the current choice, or not.
    void setSelected(bool selected);

protected:
    ColorSwatch(TileColor color, std::function<void(TileColor)> action, bool selected,
                QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;

private:
    TileColor m_color;
    std::function<void(TileColor)> m_action;
    bool m_selected;
};
