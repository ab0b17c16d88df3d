#include "uikit/textlabel.h"

#include <QLabel>

namespace {

QLabel *label(const QString &text, Qt::TextFormat format, const QFont &font, QWidget *parent,
              TextLabel::Shape shape) {
    auto *label = new QLabel(parent);
    // Font and wrapping before the text: a rich text is laid out as it is set, and again
    // for each change after it.
    label->setFont(font);
    label->setTextFormat(format);
    if (shape == TextLabel::Shape::paragraph) {
        label->setWordWrap(true);
    }
    label->setText(text);
    label->setOpenExternalLinks(false);
    if (shape == TextLabel::Shape::paragraph) {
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
