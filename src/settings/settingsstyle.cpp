#include "settings/settingsstyle.h"

#include "storage/localizable.h"
#include "uikit/palette.h"
#include "uikit/symbolimage.h"
#include "uikit/tilefonts.h"

#include <QFrame>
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

QFrame *SettingsStyle::divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.15);
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}

QColor SettingsStyle::secondaryText(const QWidget *widget) {
    QColor color = widget->palette().color(QPalette::Text);
    color.setAlphaF(0.6);
    return color;
}

QIcon SettingsStyle::symbolIcon(const QString &name, const QColor &color) {
    QIcon icon;
    // Both ratios up front: a tab bar moved to a high-density screen keeps a sharp symbol.
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(SymbolImage::pixmap(name, 16, color, ratio));
    }
    return icon;
}
