#include "welcome/onboardingtext.h"

#include "knowledge/inlinemarkup.h"
#include "storage/localizable.h"
#include "uikit/palette.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"

#include <QLabel>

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
    // True from a line feed until the first character that is not a space, so a whole indent is
    // kept: "a:\n\n 1) b" becomes "a:<br><br>&nbsp;1) b". The space after "1)" stays ordinary, and
    // the line can still wrap there.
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

QLabel *OnboardingText::stepTitle(const QString &key, QWidget *parent) {
    QLabel *label = TextLabel::rich(InlineMarkup::localizedHtml(key),
                                    TextStyle::font(TextStyle::Role::title), parent);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, titleColor());
    label->setPalette(colors);
    label->setContentsMargins(0, 0, 0, padding);
    return label;
}
