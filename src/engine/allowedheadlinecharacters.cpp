/*
 * Decides whether a text can serve as a heading by walking it scalar by scalar: allows() joins
 * surrogate pairs and asks contains() about each result, stopping at the first refusal. AppModel
 * creates no automatic tile for a headline refused here, so a wider set means more tiles. No state
 * is kept between calls.
 */
#include "engine/allowedheadlinecharacters.h"

#include <QChar>
#include <QStringView>

bool AllowedHeadlineCharacters::contains(char32_t scalar) {
    // Punctuation, currency and control characters, whose categories the switch below refuses.
    if (scalar == U'_' || scalar == U'-' || scalar == U'$' || scalar == U'\t') {
        return true;
    }
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

bool AllowedHeadlineCharacters::allows(QStringView heading) {
    // Walk scalars, not UTF-16 units: a letter outside the Basic Multilingual Plane is allowed,
    // a lone surrogate is not.
    for (qsizetype i = 0; i < heading.size(); ++i) {
        char32_t scalar = heading[i].unicode();
        if (QChar::isHighSurrogate(scalar) && i + 1 < heading.size() &&
            heading[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(heading[i], heading[i + 1]);
            // Skips the low half just used; met alone on the next turn, it would refuse the
            // heading.
            ++i;
        } else if (QChar::isSurrogate(scalar)) {
            return false;
        }
        if (!contains(scalar)) {
            return false;
        }
    }
    return true;
}
