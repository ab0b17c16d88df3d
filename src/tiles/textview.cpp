#include "tiles/textview.h"

#include "engine/tilemodel.h"
#include "tiles/latestvaluelimiter.h"
#include "tiles/tilepainting.h"
#include "uikit/effects.h"
#include "uikit/palette.h"
#include "uikit/tilefonts.h"

#include <QPainter>

TextView::TextView(TileModel *model, QWidget *parent, const TileViewTiming &timing)
    : TileContentView(model, timing, parent)
    , m_limiter(new LatestValueLimiter(timing.limitMs, this))
    , m_jump(new JumpEffect(jumpHeight, this)) {
    connect(m_jump, &JumpEffect::offsetChanged, this, qOverload<>(&QWidget::update));
    if (model) {
        // The caption is rewritten after every value and on a reset, so it is the signal to
        // look at the value again; the value's own signal would bypass the redraw limit.
        connect(model, &TileModel::headlineChanged, this,
                [this] { m_limiter->submit([this] { receive(); }); });
        m_limiter->submit([this] { receive(); });
    }
}

void TextView::receive() {
    const QString value = model() ? model()->value() : QString();
    if (value == m_displayText) {
        return;
    }
    m_displayText = value;
    if (!m_displayText.isEmpty()) {
        m_jump->play();
    }
    update();
}

void TextView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    if (m_displayText.isEmpty()) {
        TilePainting::drawPlaceholder(p, area, 2);
        return;
    }
    TilePainting::drawText(p, area.translated(0, m_jump->offset()), m_displayText,
                           TileFonts::largeTitle(), Palette::textIndicator(), true);
}
