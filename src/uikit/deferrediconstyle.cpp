#include "uikit/deferrediconstyle.h"

#include "uikit/lazyiconengine.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <optional>

DeferredIconStyle::DeferredIconStyle(QStyle *base)
    : QProxyStyle(base) {}

void DeferredIconStyle::install() {
    if (qobject_cast<DeferredIconStyle *>(QApplication::style())) {
        return;
    }
    // The very style Qt picked (the desktop's, or one asked for with -style).
    QApplication::setStyle(
        new DeferredIconStyle(QStyleFactory::create(QApplication::style()->name())));
}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                      const QWidget *widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    // What the base style reads depends on the direction and the widget's style alone; both
    // are kept for the moment the arrow is drawn.
    std::optional<QStyleOption> kept;
    if (option) {
        kept = *option;
    }
    QPointer<const QWidget> target(widget);
    QPointer<QStyle> base(baseStyle());
    return LazyIconEngine::icon([base, standardIcon, kept, target]() -> QIcon {
        if (!base) {
            return {};
        }
        return base->standardIcon(standardIcon, kept ? &*kept : nullptr, target.data());
    });
}
