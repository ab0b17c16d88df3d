#pragma once

#include "uikit/deferrediconstyle.h"

/// The Fusion style as quorbel forces it for a fixed light or dark palette: Fusion draws the
/// edge of a check box a shade darker than the window, which on a dark window leaves an
/// unchecked box all but invisible; here the edge is a mix of the window and its text colour,
/// so it stands out from the window and from list backgrounds in both palettes. Owned by the
/// application once installed; GUI thread.
class AppearanceStyle final : public DeferredIconStyle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppearanceStyle)

public:
    AppearanceStyle();

    /// The colour of a check box's edge under `palette`.
    static QColor checkBoxEdge(const QPalette &palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
