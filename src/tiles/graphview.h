#pragma once

#include "tiles/cachedtext.h"
#include "tiles/tilecontentview.h"

#include <array>

class ChartModel;
class GradientSlider;
class LatestValueLimiter;

/// The content of a chart tile: a bar for each recent numeric value, the largest, middle and
/// smallest value beside the bars, and while the pointer is over it a slider choosing how many
/// values the chart keeps (the tile's stored history length). Owned by the tile frame; GUI
/// thread.
class GraphView final : public TileContentView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GraphView)

public:
    static constexpr int sliderMinimum = 5;
    static constexpr int sliderMaximum = 50;
    /// The shortest time between two redraws for new values: one frame of a 60 Hz screen.
    static constexpr int frameIntervalMs = 16;

    explicit GraphView(TileModel *model, QWidget *parent = nullptr,
                       const TileViewTiming &timing = {});

    ChartModel *chartModel() const { return m_chartModel; }
    /// The wanted number of bars (the slider's value; may lie outside the slider's range).
    double barCount() const { return m_barCount; }
    void setBarCount(double barCount);
    bool isHovering() const { return m_isHovering; }
    void setHovering(bool hovering);
    GradientSlider *slider() const { return m_slider; }

    /// Sizes the chart from the tile's history length; runs when the view is first shown.
    void appear();
    void receiveValue(const QString &text);
    void receiveReset();

    /// Where each bar is drawn, in widget coordinates (for the gallery and tests).
    QList<QRectF> barRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void barCountChanged();
    void layoutSlider();
    qreal labelsWidth() const;
    void syncSlider();

    ChartModel *m_chartModel;
    QWidget *m_sliderPanel;
    GradientSlider *m_slider;
    bool m_isHovering = false;
    double m_barCount = 0;
    bool m_appeared = false;
    LatestValueLimiter *m_frames;
    // The largest, middle and smallest value beside the bars.
    std::array<CachedText, 3> m_labels;
};
