#include "uikit/textlabel.h"

#include <QLabel>

namespace {

QLabel *label(const QString &text, Qt::TextFormat format, const QFont &font, QWidget *parent,
              TextLabel::Shape shape) {
    auto *label = new QLabel(parent);
    label->setTextFormat(format);
    label->setText(text);
    label->setFont(font);
    label->setOpenExternalLinks(false);
    if (shape == TextLabel::Shape::paragraph) {
        label->setWordWrap(true);
        if (format == Qt::RichText) {
            label->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
        }
    }
    return label;
}

} // namespace

QLabel *TextLabel::rich(const QString &html, const QFont &font, QWidget *parent, Shape shape) {
    return label(html, Qt::RichText, font, parent, shape);
}

QLabel *TextLabel::plain(const QString &text, const QFont &font, QWidget *parent, Shape shape) {
    return label(text, Qt::PlainText, font, parent, shape);
}
