/*
 * Draws a clickable one-line row by hand: an optional symbol, then the name, elided in the middle
 * when space is short. The constructor fixes the name, spacing and action; sizeHint and paintEvent
 * share the same paddings, so a change to one must be matched in the other. Hover and focus
 * handlers only record state that the next paint reads, and a click passes the name to the action.
 */
#include "shell/recentitemview.h"

#include "uikit/palette.h"
#include "uikit/symbolimage.h"

#include <QFocusEvent>
#include <QPainter>
#include <QTextDocument>

namespace {

constexpr int symbolSize = 14;
constexpr int iconSpacing = 2;
constexpr int textLeadingPadding = 6;

} // namespace

RecentItemView::RecentItemView(const QString &name, bool isRunning, int verticalSpacing,
                               bool showIcon, Action action, QWidget *parent)
    : QAbstractButton(parent)
    , m_name(name)
    , m_isRunning(isRunning)
    , m_verticalSpacing(verticalSpacing)
    , m_showIcon(showIcon)
    , m_action(std::move(action)) {
    setText(name);
    setToolTip(toolTipText(name));
    setCursor(Qt::PointingHandCursor);
    // The width may shrink below the hint, where painting elides the name; the height stays at
    // sizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            // The action may close the window that holds this row; keep the name safe.
            const QString kept = m_name;
            m_action(kept);
        }
    });
}

QString RecentItemView::symbolName(const QString &name) {
    return name.startsWith(u'/') ? u"doc"_qs : u"macwindow"_qs;
}

QIcon RecentItemView::symbolIcon(const QString &name) {
    QIcon icon;
    // One pixmap per device pixel ratio lets QIcon choose a sharp one on normal and high-density
    // screens.
    for (qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(SymbolImage::pixmap(symbolName(name), 16, QColor(Qt::gray), ratio));
    }
    return icon;
}

QString RecentItemView::toolTipText(const QString &name) {
    // A tooltip that looks like mark-up is rendered as such; a path may hold "<" or "&".
    if (!Qt::mightBeRichText(name)) {
        return name;
    }
    // Escaping makes mark-up characters show literally, and the pre style keeps runs of spaces
    // that rich text would fold into one.
    return u"<p style='white-space:pre'>"_qs + name.toHtmlEscaped() + u"</p>"_qs;
}

QSize RecentItemView::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int width = textLeadingPadding + metrics.horizontalAdvance(m_name);
    if (m_showIcon) {
        width += symbolSize + iconSpacing;
    }
    // With a font height of 17, the icon shown and a spacing of 3, this gives max(17, 14) + 6 =
    // 23.
    const int height = qMax(metrics.height(), m_showIcon ? symbolSize : 0) + 2 * m_verticalSpacing;
    return {width, height};
}

QSize RecentItemView::minimumSizeHint() const {
    return {textLeadingPadding + fontMetrics().horizontalAdvance(u"M…M"_qs), sizeHint().height()};
}

void RecentItemView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(0, m_verticalSpacing, 0, -m_verticalSpacing);
    int x = area.left();
    if (m_showIcon) {
        // QRect::center rounds down, hence the + 1: in an area from 0 to 13 the centre is 6, and 6
        // - 7 + 1 puts the icon at 0.
        const QRect iconRect(x, area.center().y() - symbolSize / 2 + 1, symbolSize, symbolSize);
        SymbolImage::paint(painter, symbolName(m_name), iconRect, QColor(Qt::gray));
        x += symbolSize + iconSpacing;
    }
    x += textLeadingPadding;
    QColor color =
        m_isRunning ? Palette::controlText() : palette().color(QPalette::PlaceholderText);
    if (m_isHovering) {
        // Scales the existing alpha, since the placeholder colour may already be translucent: 0.5
        // becomes 0.4.
        color.setAlphaF(color.alphaF() * 0.8F);
    }
    painter.setPen(color);
    // QRect::right is left + width - 1, so 1 is added back; qMax stops a very narrow row from
    // yielding a negative width.
    const QRect textRect(x, area.top(), qMax(0, area.right() - x + 1), area.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_name, Qt::ElideMiddle, textRect.width()));

    // The same mark the welcome window's buttons draw, so Tab shows where it is in the list.
    if (showsFocusMark()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.6F);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the outer half of the 2-wide pen inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void RecentItemView::enterEvent(QEnterEvent *event) {
    m_isHovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RecentItemView::leaveEvent(QEvent *event) {
    m_isHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RecentItemView::focusInEvent(QFocusEvent *event) {
    // Only a keyboard user needs to see where the focus went; a click shows it already.
    m_focusMark = event->reason() == Qt::TabFocusReason ||
                  event->reason() == Qt::BacktabFocusReason ||
                  event->reason() == Qt::ShortcutFocusReason;
    // The base handler requests the repaint, so the flag is set before it.
    QAbstractButton::focusInEvent(event);
}

void RecentItemView::focusOutEvent(QFocusEvent *event) {
    m_focusMark = false;
    QAbstractButton::focusOutEvent(event);
}
