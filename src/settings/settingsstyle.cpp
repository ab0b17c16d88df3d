/*
 * Creates the labels for settings tabs from string-table keys and derives a muted text colour. The
 * key is also the label's object name, so a label can be found whatever text it shows.
 */
#include "settings/settingsstyle.h"

#include "storage/localizable.h"
#include "uikit/palette.h"
#include "uikit/textstyle.h"

#include <QLabel>
#include <QPalette>

QLabel *SettingsStyle::note(const QString &key, QWidget *parent) {
    auto *label = new QLabel(Localizable::string(key), parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setFont(TextStyle::bold(TextStyle::font(TextStyle::Role::callout)));
    // Changes one role in a copy of the palette, so the label's other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::controlOuterSelection());
    label->setPalette(palette);
    return label;
}

QLabel *SettingsStyle::headline(const QString &key, QWidget *parent) {
    auto *label = new QLabel(Localizable::string(key), parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(TextStyle::Role::headline));
    return label;
}

QColor SettingsStyle::secondaryText(const QWidget *widget) {
    QColor color = widget->palette().color(QPalette::Text);
    // Replaces the alpha rather than scaling it: the result is 0.6 even if the text colour was
    // already translucent.
    color.setAlphaF(0.6);
    return color;
}
