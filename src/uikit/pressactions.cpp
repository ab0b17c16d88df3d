/*
 * Turns the mouse events of one widget into press and release calls, with m_held carrying the left
 * button's state from one event to the next.
 */
#include "uikit/pressactions.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

PressActions::PressActions(QWidget *target, std::function<void()> onPress,
                           std::function<void()> onRelease)
    : QObject(target)
    , m_onPress(std::move(onPress))
    , m_onRelease(std::move(onRelease)) {
    target->installEventFilter(this);
}

PressActions::PressActions(QWidget *target, const std::function<void(bool)> &pressedHandler)
    : PressActions(
          target, [pressedHandler] { pressedHandler(true); },
          [pressedHandler] { pressedHandler(false); }) {}

bool PressActions::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this event instead of a press; without it
    // that press and its release would go unreported.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_held = true;
            if (m_onPress) {
                m_onPress();
            }
        }
        break;
    case QEvent::MouseMove:
        if (m_held && m_onPress) {
            m_onPress();
        }
        break;
    case QEvent::MouseButtonRelease:
        // Letting go of another button during a hold does not end it.
        if (m_held && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_held = false;
            if (m_onRelease) {
                m_onRelease();
            }
        }
        break;
    default:
        break;
    }
    return false;
}
