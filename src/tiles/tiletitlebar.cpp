/*
 * Paints a tile's title inside a rounded outline and fades a settings button in and out at the
 * right end. One animation drives both directions: its ticks set the button's opacity, and its end
 * settles whether the button stays shown. The outline's width follows the button's real
 * visibility, so it narrows as soon as a fade-in starts and widens only once a fade-out has
 * finished.
 */
#include "tiles/tiletitlebar.h"

#include "storage/localizable.h"
#include "uikit/palette.h"
#include "uikit/symbolbutton.h"
#include "uikit/textstyle.h"
#include "uikit/tooltiptext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr qreal stripHeight = 20;
constexpr qreal cornerRadius = 5;
constexpr qreal stripOpacity = 0.9;
constexpr int titlePadding = 2;
constexpr int settingsLeading = 8;
constexpr int settingsWidth = 18;
constexpr int fadeMilliseconds = 200;

} // namespace

TileTitleBar::TileTitleBar(QWidget *parent)
    : QWidget(parent)
    , m_settings(new SymbolButton(QStringLiteral("macwindow"), this))
    , m_fade(new QVariantAnimation(this))
    , m_contextMenu(new QMenu(this)) {
    setFixedHeight(int(stripHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_settings->setSymbolSize({15, 15});
    m_settings->setColor(Palette::controlDrawnGlyphs());
    // Starts transparent as well as hidden, because the first fade takes its start value from this
    // opacity.
    m_settings->setSymbolOpacity(0);
    m_settings->hide();
    connect(m_settings, &QAbstractButton::clicked, this, &TileTitleBar::settingsClicked);
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_settings->setSymbolOpacity(value.toReal());
        update();
    });
    // Hides the button only when a fade runs to its end. A fade stopped halfway by a reversal does
    // not emit this signal, so the button stays up for the next one.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        m_settings->setVisible(m_settingsVisible);
        update();
    });
}

void TileTitleBar::setTitle(const QString &title) {
    m_title = title;
    setToolTip(ToolTipText::plain(title));
    update();
}

void TileTitleBar::setSettingsButtonVisible(bool visible) {
    if (visible == m_settingsVisible) {
        return;
    }
    m_settingsVisible = visible;
    // start() has no effect on a running animation, so it is stopped first. The new fade begins at
    // the current opacity: reversed at 0.6, it goes from 0.6 to 0 without a jump, still over the
    // full 200 ms.
    m_fade->stop();
    m_fade->setStartValue(m_settings->symbolOpacity());
    m_fade->setEndValue(visible ? 1.0 : 0.0);
    if (visible) {
        m_settings->show();
    }
    m_fade->start();
    update();
}

// Offers an entry only for a title that starts with a slash, taken as a file path. For other
// titles the menu stays empty and contextMenuEvent() opens nothing.
void TileTitleBar::rebuildContextMenu() {
    m_contextMenu->clear();
    if (m_title.startsWith(u'/')) {
        m_contextMenu->addAction(Localizable::string(QStringLiteral("Reveal file in Finder")), this,
                                 &TileTitleBar::revealRequested);
    }
}

QRectF TileTitleBar::stripRect() const {
    // The strip gives up room to the settings button while the button is shown or fading.
    const qreal reserved = m_settings->isVisible() ? settingsLeading + settingsWidth : 0;
    // The half-point inset keeps the 1-wide outline on whole pixels and inside the widget. At
    // width 200 the strip is 199 wide alone, or 200 - 26 - 1 = 173 beside the button.
    return QRectF(0.5, 0.5, width() - reserved - 1, stripHeight - 1);
}

void TileTitleBar::placeButton() {
    // No layout manages the button, so it is pinned to the right edge again on each resize.
    m_settings->setGeometry(width() - settingsWidth, 0, settingsWidth, int(stripHeight));
}

void TileTitleBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeButton();
}

void TileTitleBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF strip = stripRect();
    QPen pen(Palette::controlDrawnGlyphs(), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setOpacity(stripOpacity);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(strip, cornerRadius, cornerRadius);
    painter.setOpacity(1.0);
    painter.setFont(TextStyle::bold(TextStyle::font(TextStyle::Role::body)));
    painter.setPen(Palette::textIndicator());
    const QRectF textRect = strip.adjusted(titlePadding, 0, -titlePadding, 0);
    // Cut at the head, so the end of a long path (the file name) stays readable.
    const QString shown =
        painter.fontMetrics().elidedText(m_title, Qt::ElideLeft, int(textRect.width()));
    painter.drawText(textRect, Qt::AlignCenter, shown);
}

void TileTitleBar::contextMenuEvent(QContextMenuEvent *event) {
    rebuildContextMenu();
    if (!m_contextMenu->isEmpty()) {
        m_contextMenu->popup(event->globalPos());
    }
    // Accepted even when no menu opens, so the request does not pass on to the parent widget.
    event->accept();
}
