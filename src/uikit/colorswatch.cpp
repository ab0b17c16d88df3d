/*
 * A button for one tile colour that hands its colour to the given action on each click; an empty
 * action is skipped.
 */
#include "uikit/colorswatch.h"

#include <QKeyEvent>

ColorSwatch::ColorSwatch(TileColor color, std::function<void(TileColor)> action, bool selected,
                         QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_action(std::move(action))
    , m_selected(selected) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action(m_color);
        }
    });
}

void ColorSwatch::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    update();
}

void ColorSwatch::keyPressEvent(QKeyEvent *event) {
    // Return and Enter click like the mouse does. Auto-repeat is left out, so holding the key down
    // triggers one click.
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
