#include "engine/numerictext.h"

#include <QVarLengthArray>

#include <clocale>
#include <cstdlib>

namespace {

locale_t cLocale() {
    // The user's locale may use "," as decimal separator; log values are written the C way.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

bool isNumericText(QStringView text, double *number) {
    if (text.isEmpty()) {
        return false;
    }
    QVarLengthArray<char, 64> bytes;
    bytes.reserve(text.size() + 1);
    for (QChar c : text) {
        // strtod in the C locale reads ASCII only; an embedded NUL would end the number early.
        if (c.unicode() == 0 || c.unicode() > 0x7F) {
            return false;
        }
        bytes.append(char(c.unicode()));
    }
    bytes.append('\0');
    // strtod skips leading white space itself; a number here must start at the first character.
    const char first = bytes[0];
    if (first == ' ' || (first >= '\t' && first <= '\r')) {
        return false;
    }
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + text.size() || end == bytes.constData()) {
        return false;
    }
    if (number) {
        *number = value;
    }
    return true;
}
