#include "tiles/textview.h"

#include "engine/tilemodel.h"
#include "tiles/latestvaluelimiter.h"
#include "tiles/tilepainting.h"
#include "uikit/effects.h"
#include "uikit/palette.h"
#include "uikit/textstyle.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

TextView::TextView(TileModel *model, QWidget *parent, const TileViewTiming &timing)
    : TileContentView(model, timing, parent)
    , m_limiter(new LatestValueLimiter(timing.limitMs, this))
    , m_jump(new JumpEffect(jumpHeight, this)) {
    connect(m_jump, &JumpEffect::offsetChanged, this, &TextView::jumpMoved);
    if (model) {
        // The caption is rewritten after every value and on a reset, so it is the signal to
        // look at the value again; the value's own signal would bypass the redraw limit.
        m_limiter->setDelivery([this] { receive(); });
        m_limiter->followHeadline(model);
        m_limiter->request();
    }
}

void TextView::receive() {
    const QString value = model() ? model()->value() : QString();
    if (value == m_displayText) {
        return;
    }
    m_displayText = value;
    // Off screen the text is only kept: the window repaints whole when it is exposed again,
    // and a hop nobody sees is not worth its frames.
    if (!TilePainting::isOnScreen(this)) {
        return;
    }
    if (!m_displayText.isEmpty()) {
        // The text is drawn on whole device pixels, so the hop is followed pixel by pixel.
        m_jump->setStep(1.0 / pixelRatio());
        m_jump->play();
    }
    update();
}

qreal TextView::pixelRatio() const {
    // Asking the widget goes up to its window's screen each time; a new ratio repaints the
    // whole window, which notes it.
    return m_pixelRatio > 0 ? m_pixelRatio : devicePixelRatioF();
}

qreal TextView::paintedOffset() const {
    return CachedText::snapped(m_jump->offset(), pixelRatio());
}

void TextView::jumpMoved() {
    // The text moves by whole device pixels only, so most frames of the hop change nothing;
    // those that do repaint the strip the text covers, not the whole tile.
    const qreal offset = paintedOffset();
    if (offset == m_requestedOffset) {
        return;
    }
    const qreal previous = std::exchange(m_requestedOffset, offset);
    // A hop starts only on screen (receive()); should the window go meanwhile, its last few
    // steps wait there with the rest of the window's repaint. Asking the window at every step
    // costs a walk up the widget tree.
    if (!isVisible()) {
        return;
    }
    const QRect area = m_text.area();
    if (area.isEmpty()) {
        update();
        return;
    }
    const auto shifted = [&area](qreal by) {
        return area.translated(0, int(std::floor(by)));
    };
    // The strip the text leaves and the one it moves to lie a pixel or so apart: one
    // rectangle over both is cheaper to repaint and flush than their exact outline.
    update(shifted(previous).united(shifted(offset)).adjusted(0, 0, 0, 1));
}

bool TextView::event(QEvent *event) {
    TilePainting::keepOwnBackdrop(this, event);
    return TileContentView::event(event);
}

void TextView::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        TilePainting::drawBackdrop(p, this, event->region(), model());
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    if (m_displayText.isEmpty()) {
        TilePainting::drawPlaceholder(p, area, 2);
        return;
    }
    m_pixelRatio = devicePixelRatioF();
    m_requestedOffset = paintedOffset();
    m_text.draw(p, area, m_displayText, TextStyle::font(TextStyle::Role::largeTitle),
                Palette::textIndicator(), true, Qt::AlignCenter, m_jump->offset());
}
