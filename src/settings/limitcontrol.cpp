/*
 * Shows a number in a styled label and turns arrow clicks and the Up and Down keys into requests
 * for a neighbouring value. Both inputs meet in step, which asks stepped for the next value and
 * emits it without touching the number shown; the owner answers by calling setValue. setValue uses
 * the same stepped rule to enable the arrows, so an arrow is enabled exactly when a step that way
 * exists.
 */
#include "settings/limitcontrol.h"

#include "uikit/palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton *stepButton(Qt::ArrowType arrow, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFixedSize(17, 11);
    // Holding an arrow down repeats its clicked signal, so each repeat asks for one more step from
    // the value held by then.
    button->setAutoRepeat(true);
    // The focus stays with the whole control, which handles the keys and draws the outline.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString cssColor(const QColor &color) {
    // The alpha is written as a fraction with three decimals, so an opacity of 0.3 becomes 0.300.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

} // namespace

LimitControl::LimitControl(qint64 minimum, qint64 maximum, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_box(new QLabel(this))
    , m_up(stepButton(Qt::UpArrow, this))
    , m_down(stepButton(Qt::DownArrow, this)) {
    setFocusPolicy(Qt::StrongFocus);
    m_box->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_box->setTextFormat(Qt::PlainText);
    // The padding is the style sheet's; a framed label would add half an "x" of its own.
    m_box->setIndent(0);

    auto *stepper = new QVBoxLayout;
    stepper->setContentsMargins(2, 0, 0, 0);
    stepper->setSpacing(0);
    stepper->addWidget(m_up);
    stepper->addWidget(m_down);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_box);
    layout->addLayout(stepper);
    layout->addStretch();

    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    // Styled before the first setValue, because that measures the box and its size hint includes
    // the padding and border set here.
    restyle();
    setValue(minimum);
}

void LimitControl::setValue(qint64 value) {
    m_value = value;
    // Decimal digits as stored, not grouped for a locale, and all of them: a box that cut the
    // leading ones off would show a believable but false number.
    const QString text = QString::number(value);
    m_box->setText(text);
    // Measured after the new text is in place; a shorter number later lets the box shrink back to
    // boxWidth.
    m_box->setFixedWidth(std::max(boxWidth, m_box->sizeHint().width()));
    m_up->setEnabled(stepped(value, 1, m_minimum, m_maximum).has_value());
    m_down->setEnabled(stepped(value, -1, m_minimum, m_maximum).has_value());
}

std::optional<qint64> LimitControl::stepped(qint64 value, int direction, qint64 minimum,
                                            qint64 maximum) {
    // With a range of 1 to 10, a value of 14 has no step up and steps down to 10, while 0 steps up
    // to 1 and has no step down. Comparing with the bound before adding or subtracting also keeps
    // the arithmetic from overflowing.
    if (direction > 0) {
        if (value < minimum) {
            return minimum;
        }
        return value < maximum ? std::optional<qint64>(value + 1) : std::nullopt;
    }
    if (value > maximum) {
        return maximum;
    }
    return value > minimum ? std::optional<qint64>(value - 1) : std::nullopt;
}

void LimitControl::step(int direction) {
    if (const std::optional<qint64> next = stepped(m_value, direction, m_minimum, m_maximum)) {
        emit stepRequested(*next);
    }
}

void LimitControl::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    restyle();
}

void LimitControl::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    restyle();
}

void LimitControl::keyPressEvent(QKeyEvent *event) {
    // Arrow keys may carry the keypad modifier, so that one is let through; with Shift, Ctrl or
    // another modifier the key is left to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        step(1);
        break;
    case Qt::Key_Down:
        step(-1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LimitControl::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // The style sheet holds the colours as fixed text, so it has to be built again when the
    // application's palette changes.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        restyle();
    }
}

void LimitControl::restyle() {
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.3);
    // The box: 2 points of padding, 3 more at the trailing edge, a 1-point border inside. With
    // the keyboard focus the border is the highlight, one point wider into the padding, so
    // nothing moves.
    const bool focused = hasFocus();
    // Border and padding add up to 3 points on three sides (1 + 2, or 2 + 1 with focus) and 6 on
    // the right (1 + 5, or 2 + 4). Change them together, or the number shifts when the focus comes
    // and goes.
    m_box->setStyleSheet(QStringLiteral("QLabel { background: %1; border: %2px solid %3; "
                                        "padding: %4px %5px %4px %4px; }")
                             .arg(cssColor(Palette::controlBackground()))
                             .arg(focused ? 2 : 1)
                             .arg(cssColor(focused ? palette().color(QPalette::Highlight) : border))
                             .arg(focused ? 1 : 2)
                             .arg(focused ? 4 : 5));
}
