/*
 * Shows a boolean value as a switch with a title. A value from the model passes the check for
 * repeats, then the redraw limiter, then receive(), which turns the text into on or off and lets
 * moveKnob() slide or place the knob; paintEvent() draws from m_value and m_knobShift alone for
 * the switch. Apart from that, the first show rewrites the display text of the auto-capture group
 * in the model.
 */
#include "tiles/toggleview.h"

#include "engine/tilemodel.h"
#include "tiles/latestvaluelimiter.h"
#include "tiles/tilepainting.h"
#include "uikit/effects.h"
#include "uikit/palette.h"
#include "uikit/symbolimage.h"
#include "uikit/textstyle.h"

#include <QPainter>
#include <QRadialGradient>
#include <QShowEvent>

namespace {

constexpr qreal trackWidth = 44;
constexpr qreal trackHeight = 28;
constexpr qreal knobSide = 24;
constexpr qreal knobPadding = 24;
// The knob has (44 - 24) / 2 = 10 px of room on each side of the centre; a shift of 8 leaves a 2
// px gap at the end, the same as above and below it, (28 - 24) / 2.
constexpr qreal knobTravel = 8;
// 24 + 2 * 24 = 72 px, wider than the 44 px track, so 14 px stay free on each side of it.
constexpr qreal switchSide = knobSide + 2 * knobPadding;
constexpr qreal rowSpacing = 2;

// Scales the alpha the colour already has: 0.5 with an opacity of 0.9 gives 0.45.
QColor withAlpha(QColor color, qreal opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

ToggleView::ToggleView(TileModel *model, QWidget *parent, const TileViewTiming &timing)
    : TileContentView(model, timing, parent)
    , m_limiter(new LatestValueLimiter(timing.limitMs, this)) {
    m_animation.setDuration(Effects::exponentialEaseOutDurationMs);
    m_animation.setEasingCurve(Effects::exponentialEaseOut());
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_knobShift = v.toReal();
        if (TilePainting::isOnScreen(this)) {
            update();
        }
    });
    if (model) {
        const auto observe = [this](const QString &value) {
            // Repeated equal values are dropped before the redraw limit.
            if (m_lastSeen && *m_lastSeen == value) {
                return;
            }
            m_lastSeen = value;
            // The closure holds its own copy of the text, so it does not depend on the signal's
            // argument living on.
            m_limiter->submit([this, value] { receive(value); });
        };
        connect(model, &TileModel::valueChanged, this, observe);
        connect(model, &TileModel::didReset, this, &ToggleView::reset);
        connect(model, &TileModel::autoCaptureHeadlineChanged, this, qOverload<>(&QWidget::update));
        // Takes in the value the tile already has, since no signal will announce it.
        observe(model->value());
    }
}

// The match is exact and case-sensitive: "True", "yes" and "1" all mean off.
bool ToggleView::isOn(const QString &text) {
    return text == QLatin1String("true") || text == QLatin1String("YES");
}

// Splits at each bracket: "Ready: [no] now" gives "Ready: ", "no" and " now", and becomes "Ready:
// [Boolean] now". Text without brackets gives one part and two pairs give five, so both return
// nullopt. Running it on its own result changes nothing.
std::optional<QString> ToggleView::booleanDisplayText(const QString &displayText) {
    QStringList parts;
    QString part;
    for (const QChar c : displayText) {
        if (c == QLatin1Char('[') || c == QLatin1Char(']')) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The tail is added even when empty, so a text that ends in "]" still has three parts.
    parts << part;
    if (parts.size() != 3) {
        return std::nullopt;
    }
    return parts.at(0) + QStringLiteral("[Boolean]") + parts.at(2);
}

QString ToggleView::title() const {
    if (model() && model()->autoCaptureHeadline()) {
        return *model()->autoCaptureHeadline();
    }
    return QStringLiteral("State");
}

void ToggleView::receive(const QString &text) {
    const bool on = isOn(text);
    // Different texts can mean the same state, such as "true" and "YES"; the knob then stays put.
    if (on == m_value) {
        return;
    }
    m_value = on;
    moveKnob(true);
}

void ToggleView::appear() {
    if (!model() || !model()->autoCapture()) {
        return;
    }
    AutoCaptureGroup group = *model()->autoCapture();
    const auto rewritten = booleanDisplayText(group.displayText);
    if (!rewritten) {
        return;
    }
    group.displayText = *rewritten;
    // Written even when unchanged: the write is what schedules the tile's save.
    model()->setAutoCapture(group);
}

void ToggleView::reset() {
    m_value = false;
    moveKnob(false);
}

void ToggleView::moveKnob(bool animated) {
    const qreal target = m_value ? knobTravel : -knobTravel;
    // A running animation would go on overwriting m_knobShift after it is set directly below.
    m_animation.stop();
    // Off screen the knob stands where it ends; its window repaints it when exposed.
    if (!animated || !TilePainting::isOnScreen(this)) {
        m_knobShift = target;
        update();
        return;
    }
    // Starts from where the knob is now, not from the opposite end: switched off at shift 3, it
    // runs from 3 to -8 without a jump.
    m_animation.setStartValue(m_knobShift);
    m_animation.setEndValue(target);
    m_animation.start();
}

QSize ToggleView::sizeHint() const {
    // The 16 is the 8 px inset that paintEvent() takes off on both sides. A title 30 px wide asks
    // for 30 + 2 + 72 + 16 = 120.
    const qreal width = TilePainting::textWidth(title(), TextStyle::font(TextStyle::Role::body)) +
                        rowSpacing + switchSide + 16;
    return {int(std::ceil(width)), contentHeight};
}

void ToggleView::showEvent(QShowEvent *event) {
    TileContentView::showEvent(event);
    // Once per view: a restyled window shows its children again, and each rewrite would
    // save the tile for nothing.
    if (!event->spontaneous() && !m_appeared) {
        m_appeared = true;
        appear();
    }
}

void ToggleView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(8, 8, -8, -8);
    const QFont titleFont = TextStyle::font(TextStyle::Role::body);
    const QString text = title();
    // The switch keeps its full width and the title gets what is left: a view 184 px wide has 168
    // inside, so at most 168 - 2 - 72 = 94 for the title. The lower bound of 0 covers views
    // narrower than the switch.
    const qreal titleWidth = std::min(TilePainting::textWidth(text, titleFont) + 1,
                                      std::max(0.0, inner.width() - rowSpacing - switchSide));
    const qreal rowWidth = titleWidth + rowSpacing + switchSide;
    const qreal left = inner.center().x() - rowWidth / 2;
    const qreal centreY = inner.center().y();

    m_title.draw(p, QRectF(left, inner.top(), titleWidth, inner.height()), text, titleFont,
                 withAlpha(Qt::white, 0.9), true, Qt::AlignLeft | Qt::AlignVCenter);

    const QPointF centre(left + titleWidth + rowSpacing + switchSide / 2, centreY);
    const QRectF track(centre.x() - trackWidth / 2, centre.y() - trackHeight / 2, trackWidth,
                       trackHeight);
    p.setPen(Qt::NoPen);
    // m_value changes before the animation starts, so the colours and the symbol switch at once
    // while the knob still slides.
    p.setBrush(QColor::fromRgbF(0, 0, 0, m_value ? 0.5f : 0.22f));
    p.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);

    const QPointF knobCentre(centre.x() + m_knobShift, centre.y());
    const QRectF knob(knobCentre.x() - knobSide / 2, knobCentre.y() - knobSide / 2, knobSide,
                      knobSide);
    // The knob's white glow (radius 6) and its small dark shadow down and to the right.
    QRadialGradient glow(knobCentre, knobSide / 2 + 6);
    // The stop lies at the knob's edge, 12 / 18 of the radius, so the glow fades only across the
    // outer 6 px.
    glow.setColorAt(knobSide / 2 / (knobSide / 2 + 6), QColor::fromRgbF(1, 1, 1, 0.2f));
    glow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.setBrush(glow);
    p.drawEllipse(knobCentre, knobSide / 2 + 6, knobSide / 2 + 6);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.33f * 0.6f));
    p.drawEllipse(knob.translated(1, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    p.setBrush(m_value ? withAlpha(Palette::chartBar(), 0.9) : withAlpha(Qt::white, 0.8));
    p.drawEllipse(knob);

    // pixelSize() is -1 for a font sized in points, so the callout font has to be sized in pixels.
    const qreal symbolSide = TextStyle::font(TextStyle::Role::callout).pixelSize();
    const QRectF symbol(knobCentre.x() - symbolSide / 2, knobCentre.y() - symbolSide / 2,
                        symbolSide, symbolSide);
    SymbolImage::paint(p, m_value ? QStringLiteral("poweron") : QStringLiteral("poweroff"), symbol,
                       QColor::fromRgbF(0, 0, 0, 0.7f));
}
