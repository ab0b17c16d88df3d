#pragma once

#include <QProxyStyle>

/// The application's style with the menu bar's overflow arrows made when first drawn: every
/// menu bar asks for them as it is built, and reading them from their image files loads each
/// image-format plugin Qt has, on the way to the first window, for an arrow that shows only
/// when the menus do not fit. Everything else is the base style's. Owned by the application
/// once installed; GUI thread.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeferredIconStyle)

public:
    /// Over `base` (taken over), or over the default style when null.
    explicit DeferredIconStyle(QStyle *base = nullptr);

    /// Wraps the application's style in one, unless it already is one.
    static void install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
