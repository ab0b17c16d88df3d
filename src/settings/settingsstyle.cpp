#include "settings/settingsstyle.h"

#include "storage/localizable.h"
#include "uikit/palette.h"
#include "uikit/tilefonts.h"

#include <QLabel>
#include <QPalette>

QLabel *SettingsStyle::note(const QString &key, QWidget *parent) {
    auto *label = new QLabel(Localizable::string(key), parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setFont(TileFonts::bold(TileFonts::callout()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::controlOuterSelection());
    label->setPalette(palette);
    return label;
}

QLabel *SettingsStyle::headline(const QString &key, QWidget *parent) {
    auto *label = new QLabel(Localizable::string(key), parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TileFonts::headline());
    return label;
}

QColor SettingsStyle::secondaryText(const QWidget *widget) {
    QColor color = widget->palette().color(QPalette::Text);
    color.setAlphaF(0.6);
    return color;
}
