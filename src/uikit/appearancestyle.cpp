#include "uikit/appearancestyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

AppearanceStyle::AppearanceStyle()
    : DeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QColor AppearanceStyle::checkBoxEdge(const QPalette &palette) {
    // Half way from the window to its text: at least 3:1 against the window and the list
    // backgrounds in the light and in the dark palette.
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    return QColor::fromRgbF((window.redF() + text.redF()) / 2,
                            (window.greenF() + text.greenF()) / 2,
                            (window.blueF() + text.blueF()) / 2);
}

void AppearanceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const {
    DeferredIconStyle::drawPrimitive(element, option, painter, widget);
    // Fusion outlines a box that has the keyboard focus in the highlight colour; that one
    // stays.
    const bool focusMarked =
        option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange);
    if (element != PE_IndicatorCheckBox || focusMarked) {
        return;
    }
    // Over Fusion's own edge: the same half-pixel rectangle.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(0.5, 0.5);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(checkBoxEdge(option->palette), 1));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
