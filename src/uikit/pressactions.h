#pragma once

#include <QObject>

#include <functional>

class QWidget;

/// Reports a press on a widget as it happens: `onPress` when the pointer goes down and again on
/// every movement while it is held, `onRelease` when it is let go. It watches the widget's
/// events without taking them, so a button underneath still clicks. Owned by the widget.
class PressActions final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PressActions)

public:
    PressActions(QWidget *target, std::function<void()> onPress, std::function<void()> onRelease);
    /// The two actions built from one handler taking whether the pointer is down.
    PressActions(QWidget *target, const std::function<void(bool)> &pressedHandler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onPress;
    std::function<void()> m_onRelease;
    bool m_held = false;
};
