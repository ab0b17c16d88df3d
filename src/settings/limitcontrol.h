#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

/// A grid limit: the stored number in a small boxed field beside a stepper that moves it one
/// step at a time within its range. The number shown is always the stored one, whole, also
/// when a hand-edited file put it outside the range (the box widens for it); only the stepper
/// asks for a change: a click of its arrows, or Up and Down while the control has the
/// keyboard focus, which its box shows with an outline in the highlight colour. Owned by the
/// General tab; GUI thread.
class LimitControl final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LimitControl)

public:
    /// The box's width for the numbers of the range; a wider number widens it.
    static constexpr int boxWidth = 28;

    LimitControl(qint64 minimum, qint64 maximum, QWidget *parent = nullptr);

    /// Shows `value` as it is; asks for nothing.
    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }

    /// The value one step up (`direction` 1) or down (-1) from `value`, or none when the range
    /// ends there. A value outside the range steps to the nearer bound, and only towards it.
    static std::optional<qint64> stepped(qint64 value, int direction, qint64 minimum,
                                         qint64 maximum);

    QLabel *valueBox() const { return m_box; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    /// The user used the stepper: the value it asks for.
    void stepRequested(qint64 value);

protected:
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(int direction);
    void restyle();

    const qint64 m_minimum;
    const qint64 m_maximum;
    qint64 m_value = 0;
    QLabel *m_box;
    QToolButton *m_up;
    QToolButton *m_down;
};
