#include "tiles/graphview.h"

#include "engine/numerictext.h"
#include "engine/tilemodel.h"
#include "tiles/chartmodel.h"
#include "tiles/gradientslider.h"
#include "tiles/latestvaluelimiter.h"
#include "tiles/tilepainting.h"
#include "uikit/palette.h"
#include "uikit/textstyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal chartHeight = ChartModel::barAreaHeight;
constexpr qreal barSpacing = 2;
constexpr qreal labelSpacing = 2;

QFont labelFont() {
    return TextStyle::font(TextStyle::Role::caption);
}

// The rounded panel under the slider.
class SliderPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::controlShadow());
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

} // namespace

GraphView::GraphView(TileModel *model, QWidget *parent, const TileViewTiming &timing)
    : TileContentView(model, timing, parent)
    , m_chartModel(new ChartModel(this))
    , m_sliderPanel(new SliderPanel(this))
    , m_slider(new GradientSlider(m_sliderPanel))
    , m_frames(new LatestValueLimiter(frameIntervalMs, this)) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    m_slider->setRange(sliderMinimum, sliderMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setAccentColor(Palette::controlDrawnGlyphs());
    m_frames->setDelivery([this] { update(); });
    m_sliderPanel->hide();
    connect(m_slider, &QAbstractSlider::valueChanged, this,
            [this](int value) { setBarCount(value); });
    connect(m_chartModel, &ChartModel::displayDataChanged, this, [this] {
        // Every value moves the bars, but a screen shows a frame at a time: the redraws of a
        // busy chart are held to one a frame, the last one always drawn. Off screen there is
        // nothing to draw; the window repaints the chart when it is exposed again.
        if (TilePainting::isOnScreen(this)) {
            m_frames->request();
        }
    });
    if (model) {
        connect(model, &TileModel::valueChanged, this, &GraphView::receiveValue);
        connect(model, &TileModel::didReset, this, &GraphView::receiveReset);
    }
}

void GraphView::appear() {
    m_chartModel->reset();
    if (model() && model()->historyLength() > 0) {
        // A damaged window file could hold any length; the model caps what it keeps.
        m_chartModel->setCount(model()->historyLength());
        // Needed here although barCountChanged() resizes too: setBarCount() returns early when the
        // count equals the one already held.
        m_chartModel->resize();
    }
    // Without a stored length, the chart model's own count becomes the wanted one.
    setBarCount(m_chartModel->count());
}

void GraphView::showEvent(QShowEvent *event) {
    TileContentView::showEvent(event);
    // Once per view: restyling the window (a change of its flags) hides and shows every
    // child again, and that must not empty a chart that has been drawing all along.
    if (event->spontaneous() || m_appeared) {
        return;
    }
    m_appeared = true;
    appear();
    // appear() has just reset the chart, so the tile's current value is added here instead of
    // waiting for the next valueChanged.
    if (model()) {
        receiveValue(model()->value());
    }
}

void GraphView::receiveValue(const QString &text) {
    double number = 0;
    // Text that is not numeric adds no bar.
    if (isNumericText(text, &number)) {
        m_chartModel->add(number);
    }
}

void GraphView::receiveReset() {
    m_chartModel->reset();
}

void GraphView::setBarCount(double barCount) {
    if (barCount == m_barCount) {
        return;
    }
    m_barCount = barCount;
    barCountChanged();
}

void GraphView::barCountChanged() {
    // Converting a double beyond the 64-bit range to an integer is undefined, hence the clamp
    // before the cast. Fractions go to the nearest whole number, so 7.5 asks for 8 bars.
    m_chartModel->setCount(qint64(std::round(std::clamp(m_barCount, -1e15, 1e15))));
    m_chartModel->resize();
    syncSlider();
    if (model()) {
        // Stores the count the chart model kept, which can differ from the one asked for.
        model()->setHistoryLength(m_chartModel->count());
    }
    update();
}

void GraphView::syncSlider() {
    // The slider shows the count within its own range; the count itself stays as it is until
    // the user moves the slider.
    const QSignalBlocker block(m_slider);
    // Without the blocker, a count of 200 would show as 50, emit valueChanged and come back as
    // setBarCount(50), losing the 200.
    m_slider->setValue(
        int(std::clamp(std::round(m_barCount), double(sliderMinimum), double(sliderMaximum))));
}

void GraphView::setHovering(bool hovering) {
    m_isHovering = hovering;
    m_sliderPanel->setVisible(hovering);
    layoutSlider();
}

void GraphView::enterEvent(QEnterEvent *event) {
    TileContentView::enterEvent(event);
    setHovering(true);
}

// The panel and slider are children, and moving onto a child sends the parent no leave event, so
// the slider stays visible while it is being used.
void GraphView::leaveEvent(QEvent *event) {
    TileContentView::leaveEvent(event);
    setHovering(false);
}

void GraphView::resizeEvent(QResizeEvent *event) {
    TileContentView::resizeEvent(event);
    layoutSlider();
}

void GraphView::layoutSlider() {
    // Panel 18 high, 6 in from the sides and 2 above the chart's bottom; the slider inside it
    // 10 high, padded 6 and 3.
    const int panelHeight = 18;
    // A view 200 wide gets a panel 188 wide and a slider 176 wide. The floors at zero keep a very
    // narrow view from producing negative widths.
    const QRect panel(6, int(chartHeight) - 2 - panelHeight, std::max(0, width() - 12),
                      panelHeight);
    m_sliderPanel->setGeometry(panel);
    m_slider->setGeometry(6, (panelHeight - 10) / 2, std::max(0, panel.width() - 12), 10);
}

qreal GraphView::labelsWidth() const {
    const QFont font = labelFont();
    return std::max({TilePainting::textWidth(m_chartModel->displayMax(), font),
                     TilePainting::textWidth(m_chartModel->displayMid(), font),
                     TilePainting::textWidth(m_chartModel->displayMin(), font)}) +
           1;
}

QList<QRectF> GraphView::barRects() const {
    QList<QRectF> rects;
    const auto &points = m_chartModel->displayData();
    if (points.isEmpty()) {
        return rects;
    }
    const qreal labels = labelsWidth();
    const qreal area = std::max(0.0, width() - labels - labelSpacing);
    const qsizetype n = points.size();
    qreal spacing = barSpacing;
    qreal barWidth = (area - spacing * (n - 1)) / n;
    // With 170 left for 50 bars, the gaps take 98 and each bar is 1.44 wide. With 60 bars the gaps
    // take 118 and leave under 1 per bar, so the gaps go and each bar becomes about 2.83 wide. The
    // early return above keeps n from being zero here.
    if (barWidth < 1) {
        spacing = 0;
        barWidth = area / n;
    }
    const qreal baseline = chartHeight;
    for (qsizetype i = 0; i < n; ++i) {
        const ChartPoint &point = points.at(i);
        const qreal x = i * (barWidth + spacing);
        // Positive shifts move a bar down. With a height of 30, a point offset of 10 and a chart
        // offset of 4, the shift is -6: the bar's foot is 6 above the baseline and its top 36
        // above it.
        const qreal shift = m_chartModel->chartOffsetY() - point.offset;
        rects << QRectF(x, baseline - point.height + shift, barWidth, point.height);
    }
    return rects;
}

void GraphView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal labels = labelsWidth();
    const qreal barsRight = std::max(0.0, width() - labels - labelSpacing);

    p.setPen(Qt::NoPen);
    p.setBrush(Palette::chartBar());
    for (const QRectF &bar : barRects()) {
        if (bar.height() <= 0 || bar.width() <= 0) {
            continue;
        }
        const qreal radius = std::min({4.0, bar.width() / 2, bar.height() / 2});
        p.drawRoundedRect(bar, radius, radius);
    }

    QColor rule = Palette::controlDrawnGlyphs();
    rule.setAlphaF(float(rule.alphaF() * 0.8));
    TilePainting::drawDivider(p, 0, barsRight, 0, rule);
    TilePainting::drawDivider(p, 0, barsRight, (chartHeight - 1) / 2, rule);
    TilePainting::drawDivider(p, 0, barsRight, chartHeight - 1, rule);

    const QFont font = labelFont();
    const QColor glyphs = Palette::controlDrawnGlyphs();
    const QRectF column(width() - labels, 0, labels, chartHeight);
    const Qt::Alignment right = Qt::AlignRight;
    m_labels[0].draw(p, column, m_chartModel->displayMax(), font, glyphs, false,
                     right | Qt::AlignTop);
    m_labels[1].draw(p, column, m_chartModel->displayMid(), font, glyphs, false,
                     right | Qt::AlignVCenter);
    m_labels[2].draw(p, column, m_chartModel->displayMin(), font, glyphs, false,
                     right | Qt::AlignBottom);
}
