#include "welcome/onboardingtext.h"

#include "knowledge/inlinemarkup.h"
#include "storage/localizable.h"
#include "uikit/palette.h"

#include <QApplication>
#include <QLabel>

namespace {

QFont sized(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont OnboardingText::largeTitle() {
    return sized(26);
}

QFont OnboardingText::title() {
    return sized(22);
}

QFont OnboardingText::title2() {
    return sized(17);
}

QFont OnboardingText::title3() {
    return sized(15);
}

QFont OnboardingText::headline() {
    return sized(13, QFont::Bold);
}

QFont OnboardingText::body() {
    return sized(13);
}

QColor OnboardingText::titleColor() {
    // The teal of the tiles is made for white text on it; as text on the window it reads at
    // under 3:1 on light. Darker on light and lighter on dark, the titles keep 4.5:1.
    return Palette::isDarkAppearance() ? QColor(0x30, 0xA9, 0xAD) : QColor(0x18, 0x74, 0x78);
}

QString OnboardingText::html(const QString &text) {
    QString rendered = InlineMarkup::toHtml(text);
    // Line feeds are part of the texts' layout; rich text would fold them into spaces, and
    // the spaces that indent a line after one.
    QString result;
    result.reserve(rendered.size());
    bool lineStart = false;
    for (const QChar c : std::as_const(rendered)) {
        if (c == QLatin1Char('\n')) {
            result += QStringLiteral("<br>");
            lineStart = true;
        } else if (lineStart && c == QLatin1Char(' ')) {
            result += QStringLiteral("&nbsp;");
        } else {
            result += c;
            lineStart = false;
        }
    }
    return result;
}

QLabel *OnboardingText::richLabel(const QString &html, const QFont &font, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setFont(font);
    label->setWordWrap(true);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

QLabel *OnboardingText::plainLabel(const QString &text, const QFont &font, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel *OnboardingText::stepTitle(const QString &key, QWidget *parent) {
    QLabel *label = richLabel(InlineMarkup::localizedHtml(key), title(), parent);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, titleColor());
    label->setPalette(colors);
    label->setContentsMargins(0, 0, 0, padding);
    return label;
}
