#include "tiles/tileheadlineview.h"

#include "engine/tilemodel.h"
#include "tiles/latestvaluelimiter.h"
#include "tiles/numberformat.h"
#include "tiles/tilepainting.h"
#include "uikit/effects.h"
#include "uikit/textstyle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

QFont captionFont() {
    // Kept while the style's font stays the same: a font made anew finds its face through the
    // font database again each time it is measured or drawn.
    thread_local QFont callout;
    thread_local QFont caption;
    if (const QFont style = TextStyle::font(TextStyle::Role::callout);
        caption.family().isEmpty() || style != callout) {
        callout = style;
        caption = TextStyle::bold(style);
    }
    return caption;
}

} // namespace

TileHeadlineView::TileHeadlineView(TileModel *model, QWidget *parent, const TileViewTiming &timing)
    : TileHeadlineView(model, HeadlineKind::updates, QString(), 0, 0.8, parent, timing) {}

TileHeadlineView::TileHeadlineView(TileModel *model, HeadlineKind kind, const QString &displayText,
                                   double rate, qreal opacity, QWidget *parent,
                                   const TileViewTiming &timing)
    : QWidget(parent)
    , m_model(model)
    , m_timing(timing)
    , m_kind(kind)
    , m_displayText(displayText)
    , m_rate(rate)
    , m_opacity(opacity)
    , m_limiter(new LatestValueLimiter(timing.limitMs, this)) {
    setCursor(Qt::ArrowCursor);
    measure();
    m_rateTimer.setInterval(timing.tickMs);
    connect(&m_rateTimer, &QTimer::timeout, this, &TileHeadlineView::rateTick);
    m_fade.setDuration(Effects::defaultDurationMs);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setEasingCurve(Effects::defaultCurve());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    if (!model) {
        return;
    }
    // Only later changes of the imposed kind switch the caption, never the one it holds now.
    m_seenExternalKind = model->externallySetKind();
    m_seenHeading = model->autoCaptureHeadline();
    m_limiter->setDelivery([this] { refreshCaption(); });
    // The caption of every new count is rewritten with it, so its signal alone says when to
    // look again; the rate reads the count on its own ticks.
    m_limiter->followHeadline(model);
    connect(model, &TileModel::externallySetKindChanged, this, [this](HeadlineKind newKind) {
        if (newKind == m_seenExternalKind) {
            return;
        }
        m_seenExternalKind = newKind;
        m_kind = newKind;
        kindChanged();
    });
    connect(model, &TileModel::autoCaptureHeadlineChanged, this,
            [this](const std::optional<QString> &heading) {
                if (heading == m_seenHeading) {
                    return;
                }
                m_seenHeading = heading;
                refreshCaption(true);
            });
    m_limiter->request();
}

QString TileHeadlineView::captionText() const {
    switch (m_kind) {
    case HeadlineKind::updates:
        return m_model ? m_model->headline() : QString();
    case HeadlineKind::headlineText:
        // This tests whether a heading is set, not whether it has text, so a heading set to an
        // empty string gives an empty caption.
        if (m_model && m_model->autoCaptureHeadline()) {
            return *m_model->autoCaptureHeadline();
        }
        return QStringLiteral("No auto capture");
    case HeadlineKind::rate:
        return QStringLiteral("Logs/s: ") + NumberFormat::fixed(m_rate, 2);
    }
    return QString();
}

void TileHeadlineView::refreshCaption(bool animated) {
    setDisplayText(captionText(), animated);
}

void TileHeadlineView::setDisplayText(const QString &text, bool animated) {
    if (text == m_displayText) {
        return;
    }
    if (animated) {
        m_previousText = m_displayText;
        m_fade.stop();
        m_fade.start();
    }
    m_displayText = text;
    // The frame's layout is asked again only when the caption's width changes, not for every
    // new count.
    if (const QSize hint = m_hint; measure() != hint) {
        updateGeometry();
    }
    if (TilePainting::isOnScreen(this)) {
        update();
    }
}

void TileHeadlineView::kindChanged() {
    if (m_kind == HeadlineKind::rate) {
        // Counting starts from the current total, so the first tick measures the updates since the
        // switch and not those since the tile began. Until that tick the caption shows the
        // previous rate.
        m_lastCount = m_model ? m_model->updatesCount() : 0;
        m_rateTimer.start();
    } else {
        m_rateTimer.stop();
    }
    refreshCaption();
}

void TileHeadlineView::rateTick() {
    const qint64 count = m_model ? m_model->updatesCount() : 0;
    // A reset starts the count again from zero; the updates since then are the best measure
    // of that second.
    const qint64 delta = count - m_lastCount;
    // With a last count of 120, a count of 127 gives 7. If the count is 4 after a reset, the
    // difference is -116 and 4 is used instead. The result is the plain count per tick, with no
    // division by the interval.
    m_rate = double(delta >= 0 ? delta : count);
    m_lastCount = count;
    refreshCaption();
}

// The order is updates, heading, rate and back to updates; the heading is skipped when none is
// set. The updates caption is drawn at opacity 0.8 and the two others at 1.0. A kind imposed by
// the engine goes through kindChanged alone and keeps the opacity as it was.
void TileHeadlineView::cycleKind() {
    qreal opacity = 1.0;
    switch (m_kind) {
    case HeadlineKind::updates:
        m_kind = m_model && m_model->autoCaptureHeadline() ? HeadlineKind::headlineText
                                                           : HeadlineKind::rate;
        break;
    case HeadlineKind::headlineText:
        m_kind = HeadlineKind::rate;
        break;
    case HeadlineKind::rate:
        m_kind = HeadlineKind::updates;
        opacity = 0.8;
        break;
    }
    kindChanged();
    m_opacity = opacity;
    update();
}

QSize TileHeadlineView::measure() {
    const QFontMetricsF metrics(captionFont());
    // Kept for the paint, which lays the same text out in the same font.
    m_displayWidth = metrics.horizontalAdvance(m_displayText);
    m_hint = {int(std::ceil(m_displayWidth)) + 2, int(std::ceil(metrics.height()))};
    return m_hint;
}

QSize TileHeadlineView::sizeHint() const {
    // Measured once for each text, when it is set: the layout asks again and again.
    return m_hint;
}

bool TileHeadlineView::event(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        measure();
        updateGeometry();
    }
    TilePainting::keepOwnBackdrop(this, event);
    return QWidget::event(event);
}

void TileHeadlineView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TileHeadlineView::mouseReleaseEvent(QMouseEvent *event) {
    // A click needs both a press and a release inside the widget; dragging out before letting go
    // cancels it. The flag is cleared in either case, so a stale press cannot count later.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (rect().contains(event->position().toPoint())) {
            cycleKind();
        }
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TileHeadlineView::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        TilePainting::drawBackdrop(p, this, event->region(), m_model);
    }
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(m_opacity);
    const QFont font = captionFont();
    const QRectF area = rect();
    const bool fading = m_fade.state() == QAbstractAnimation::Running;
    const qreal progress = fading ? m_fade.currentValue().toReal() : 1.0;
    const auto drawLine = [&](const QString &text, qreal alpha, std::optional<qreal> width) {
        QColor c = color();
        c.setAlphaF(float(alpha));
        // One line high: the text is elided to the width.
        TilePainting::drawTextBlock(
            p, TilePainting::layoutText(area, text, font, Qt::AlignCenter, width), font, c, false);
    };
    if (fading && !m_previousText.isEmpty()) {
        drawLine(m_previousText, 1.0 - progress, std::nullopt);
    }
    drawLine(m_displayText, progress, m_displayWidth);
}
