/*
 * Draws a sidebar row and reports its height, keeping no selection of its own. At each paint the
 * row's file name is compared with the answer of the callback given at construction, so a new
 * selection shows once the list repaints. The ground is filled first; the symbol and the title
 * then go over it in one shared colour.
 */
#include "knowledgeview/articlerowdelegate.h"

#include "uikit/palette.h"
#include "uikit/symbolimage.h"

#include <QPainter>
#include <QPainterPath>

ArticleRowDelegate::ArticleRowDelegate(std::function<QString()> selectedFileName, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_selectedFileName(std::move(selectedFileName)) {}

void ArticleRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    // An empty callback leaves the row unselected; calling it would throw.
    const bool selected =
        m_selectedFileName && index.data(fileNameRole).toString() == m_selectedFileName();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(1, 1, -1, -1);
    if (selected) {
        QPainterPath shape;
        shape.addRoundedRect(row, cornerRadius, cornerRadius);
        painter->fillPath(shape, Palette::systemBlue());
    } else if (option.state.testFlag(QStyle::State_HasFocus) ||
               option.state.testFlag(QStyle::State_MouseOver)) {
        QColor hover = option.palette.color(QPalette::Text);
        hover.setAlphaF(0.07);
        QPainterPath shape;
        shape.addRoundedRect(row, cornerRadius, cornerRadius);
        painter->fillPath(shape, hover);
    }
    const QColor foreground = selected ? Palette::controlBackground() : Palette::controlText();
    const QRect content = option.rect.adjusted(padding, 0, -padding, 0);
    const QRectF icon(content.left(), content.center().y() - iconSize / 2.0, iconSize, iconSize);
    SymbolImage::paint(*painter, QStringLiteral("doc"), icon, foreground);
    // The title starts 8 + 16 + 6 = 30 pixels from the row's left edge and keeps the padding on
    // the right.
    const QRect textRect = content.adjusted(iconSize + 6, 0, 0, 0);
    painter->setPen(foreground);
    painter->setFont(option.font);
    // The title is data: drawn as plain text, cut to one line.
    const QString title = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                        Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
    painter->restore();
}

QSize ArticleRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // The taller of symbol and text counts: a font 20 pixels high gives 20 + 2 * 8 = 36, one of 12
    // pixels gives 16 + 16 = 32.
    const int height = std::max(iconSize, option.fontMetrics.height()) + 2 * padding;
    return {130, height};
}
