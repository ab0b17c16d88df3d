#pragma once

#include <QWidget>

/// The device frame drawn behind the welcome window's recent list: the image "mac-frame",
/// 280 wide at its own aspect ratio, with a soft drop shadow. GUI thread; owned by its window.
class BezelView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BezelView)

public:
    static constexpr int frameWidth = 280;
    /// Room around the frame for its shadow; the view is this much larger on every side.
    static constexpr int shadowMargin = 16;

    explicit BezelView(QWidget *parent = nullptr);

    /// The frame's size: 280 wide, as tall as the image's aspect ratio makes it.
    static QSize frameSize();
    /// Places the view so that the frame's top-left corner is at `topLeft` of the parent.
    void moveFrameTo(const QPoint &topLeft);
    QSize sizeHint() const override;
};
