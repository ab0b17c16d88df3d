#include "settings/limitcontrol.h"

#include "uikit/palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *stepButton(Qt::ArrowType arrow, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFixedSize(17, 11);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString cssColor(const QColor &color) {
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
    m_box->setFixedWidth(28);
    m_box->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_box->setTextFormat(Qt::PlainText);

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
    restyle();
    setValue(minimum);
}

void LimitControl::setValue(qint64 value) {
    m_value = value;
    // Decimal digits as stored, not grouped for a locale.
    m_box->setText(QString::number(value));
    m_up->setEnabled(stepped(value, 1, m_minimum, m_maximum).has_value());
    m_down->setEnabled(stepped(value, -1, m_minimum, m_maximum).has_value());
}

std::optional<qint64> LimitControl::stepped(qint64 value, int direction, qint64 minimum,
                                            qint64 maximum) {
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

void LimitControl::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange) {
        restyle();
    }
}

void LimitControl::restyle() {
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.3);
    // The box: 2 points of padding, 3 more at the trailing edge, a 1-point border inside.
    m_box->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; "
                                        "padding: 2px 5px 2px 2px; }")
                             .arg(cssColor(Palette::controlBackground()), cssColor(border)));
}
