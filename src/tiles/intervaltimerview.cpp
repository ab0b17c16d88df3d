/*
 * Turns a tile's values into a counting clock and its drawing. Non-empty values reach `receive`
 * and timeouts reach `tick`; both feed `m_state`, compare its duration before and after to decide
 * on a hop, and end in `redraw`. Painting runs later and reads `m_state` as it then is, so several
 * changes within a frame cost one drawing. `m_clock` follows the state only through `setTimer`,
 * which must run after a change that begins or ends an interval.
 */
#include "tiles/intervaltimerview.h"

#include "engine/tilemodel.h"
#include "storage/localizable.h"
#include "tiles/latestvaluelimiter.h"
#include "tiles/tilepainting.h"
#include "uikit/effects.h"
#include "uikit/palette.h"
#include "uikit/symbolimage.h"
#include "uikit/textstyle.h"

#include <QPainter>

IntervalTimerView::IntervalTimerView(TileModel *model, QWidget *parent,
                                     const TileViewTiming &timing)
    : TileContentView(model, timing, parent)
    , m_jump(new JumpEffect(jumpHeight, this))
    , m_frames(new LatestValueLimiter(frameIntervalMs, this)) {
    m_frames->setDelivery([this] { update(); });
    m_clock.setInterval(timing.tickMs);
    // The constructor's `timing` parameter hides the method of that name, hence `this->`; the
    // method is asked at each timeout, long after the constructor has returned.
    connect(&m_clock, &QTimer::timeout, this, [this] { tick(this->timing().currentTime()); });
    connect(m_jump, &JumpEffect::offsetChanged, this, &IntervalTimerView::redraw);
    if (model) {
        connect(model, &TileModel::valueChanged, this, &IntervalTimerView::receive);
        connect(model, &TileModel::didReset, this, &IntervalTimerView::reset);
        // The tile as a whole is observed: any announced change redraws.
        connect(model, &TileModel::containerShouldChangeChanged, this, &IntervalTimerView::redraw);
        connect(model, &TileModel::headlineChanged, this, &IntervalTimerView::redraw);
        // The signal reports only later changes, so the value the model already holds is fed in by
        // hand; this comes last because a begin value starts the clock, whose interval must be set
        // by then.
        receive(model->value());
    }
}

void IntervalTimerView::redraw() {
    // Off screen nothing is drawn; the window repaints the view whole when it is exposed. On
    // screen a busy signpost stream is drawn a frame at a time, the last state always.
    if (TilePainting::isOnScreen(this)) {
        m_frames->request();
    }
}

void IntervalTimerView::hop() {
    if (TilePainting::isOnScreen(this)) {
        // One device pixel in points: 0.5 at a pixel ratio of 2.
        m_jump->setStep(1.0 / devicePixelRatioF());
        m_jump->play();
    }
}

bool IntervalTimerView::showsPlaceholder() const {
    return !model() || model()->value().isEmpty();
}

void IntervalTimerView::receive(const QString &value) {
    // While the value is empty the view shows its placeholder and does not listen.
    if (value.isEmpty()) {
        // The state and a running clock stay as they were, so counting goes on behind the
        // placeholder.
        redraw();
        return;
    }
    const double before = m_state.duration();
    switch (m_state.receive(value)) {
    case IntervalTimerState::Change::began:
        updateHeadline();
        setTimer();
        break;
    case IntervalTimerState::Change::ended:
        setTimer();
        break;
    case IntervalTimerState::Change::none:
        break;
    }
    if (m_state.duration() != before) {
        hop();
    }
    redraw();
}

void IntervalTimerView::tick(double now) {
    const double before = m_state.duration();
    m_state.tick(now);
    if (m_state.duration() != before) {
        hop();
    }
    redraw();
}

void IntervalTimerView::setTimer() {
    if (m_state.isRunning()) {
        // Starting an active QTimer restarts its interval, so the next tick comes a full interval
        // after this call.
        m_clock.start();
    } else {
        m_clock.stop();
    }
}

void IntervalTimerView::reset() {
    // The state goes first, since `setTimer` and `updateHeadline` read it. The empty headline is
    // only passing, as the count text replaces it below; the container flag is flipped, not set,
    // so its value differs after every reset.
    m_state.reset();
    setTimer();
    if (model()) {
        model()->setHeadline(QString());
        model()->setContainerShouldChange(!model()->containerShouldChange());
    }
    updateHeadline();
    redraw();
}

void IntervalTimerView::updateHeadline() {
    if (model()) {
        model()->setHeadline(QString::number(m_state.repetitions()) + QLatin1Char(' ') +
                             Localizable::string(QStringLiteral("repetitions")));
    }
}

void IntervalTimerView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (showsPlaceholder()) {
        TilePainting::drawPlaceholder(p, area, 2);
        return;
    }
    QColor color = Palette::textIndicator();
    if (!m_state.isRunning()) {
        color.setAlphaF(float(color.alphaF() * 0.85));
    }
    const QRectF inner = area.adjusted(8, 8, -8, -8);
    const QFont large = TextStyle::font(TextStyle::Role::largeTitle);
    const QFont body = TextStyle::font(TextStyle::Role::body);
    const qreal largeHeight = QFontMetricsF(large).height();
    const qreal bodyHeight = QFontMetricsF(body).height();
    const bool sum = showsSum();
    // The rows are centred as one block: with heights of 30 and 16 the total is 30 + 6 + 16 = 52,
    // so drawing starts 26 above the centre.
    const qreal total = largeHeight + (sum ? 6 + bodyHeight : 0);
    qreal y = inner.center().y() - total / 2;

    // The interval row: the play or pause symbol and the interval text, hopping on changes.
    const QString interval = m_state.intervalText();
    const qreal symbolSide = TextStyle::font(TextStyle::Role::headline).pixelSize();
    const qreal textWidth = TilePainting::textWidth(interval, large);
    const qreal rowWidth = symbolSide + 8 + textWidth;
    const qreal left = inner.center().x() - rowWidth / 2;
    const qreal symbolTop = y + (largeHeight - symbolSide) / 2 + 2;
    SymbolImage::paint(p, m_state.isRunning() ? QStringLiteral("play") : QStringLiteral("pause"),
                       QRectF(left, symbolTop, symbolSide, symbolSide), color);
    // The offset is passed apart from the rectangle, so a hop reuses the cached pixmap, and the
    // symbol stays still. The extra point of width is not part of `rowWidth`; with left alignment
    // it falls behind the text.
    m_interval.draw(p, QRectF(left + symbolSide + 8, y, textWidth + 1, largeHeight), interval,
                    large, color, true, Qt::AlignLeft | Qt::AlignVCenter, m_jump->offset());
    y += largeHeight + 6;

    if (sum) {
        const QString totalText = m_state.totalText();
        const qreal sumSide = TextStyle::font(TextStyle::Role::caption).pixelSize() * 0.9;
        const qreal sumWidth = TilePainting::textWidth(totalText, body);
        const qreal sumRow = sumSide + 3 + sumWidth;
        const qreal sumLeft = inner.center().x() - sumRow / 2;
        SymbolImage::paint(p, QStringLiteral("sum"),
                           QRectF(sumLeft, y + (bodyHeight - sumSide) / 2 + 1, sumSide, sumSide),
                           color);
        m_total.draw(p, QRectF(sumLeft + sumSide + 3, y, sumWidth + 1, bodyHeight), totalText, body,
                     color, true, Qt::AlignLeft | Qt::AlignVCenter);
    }
}
