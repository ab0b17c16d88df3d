#pragma once

#include <QAbstractSlider>
#include <QColor>

/// A horizontal value slider with a gradient track (blue at the leading end, purple at the
/// trailing end, 3 points high) and a small thumb; a click on the track moves the value there.
/// It only shows and reports whole values within its range: callers keep their own value,
/// which may lie outside it, and set the shown one with signals blocked. Owned by its parent
/// widget; GUI thread.
class GradientSlider final : public QAbstractSlider {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientSlider)

public:
    static constexpr int trackHeight = 3;
    static constexpr int thumbWidth = 16;
    static constexpr int thumbHeight = 12;

    explicit GradientSlider(QWidget *parent = nullptr);

    void setAccentColor(const QColor &color);
    /// The value the pointer at `x` (widget coordinates) stands for.
    int valueAt(qreal x) const;
    QRectF trackRect() const;
    QRectF thumbRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_accent;
    bool m_dragging = false;
};
