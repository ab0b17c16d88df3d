#include "tiles/numberformat.h"

#include <array>
#include <charconv>
#include <cmath>

// std::to_chars rounds exactly like printf in the C locale but never consults the C library's
// numeric locale, which the application switches to the user's; Qt's formatting would round
// halves away from zero instead.
QString NumberFormat::fixed(double value, int decimals) {
    if (std::isnan(value)) {
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    }
    // A finite double has at most 309 integral digits; the decimals add to that.
    std::array<char, 400> buffer{};
    const int precision = decimals < 0 ? 0 : (decimals > 40 ? 40 : decimals);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    if (result.ec != std::errc()) {
        return QString();
    }
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString NumberFormat::zeroPadded(double value, int width) {
    QString text = fixed(value, 0);
    if (!std::isfinite(value)) {
        return text.rightJustified(width, QLatin1Char(' '));
    }
    const int signLength = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (text.size() < width) {
        text.insert(signLength, QLatin1Char('0'));
    }
    return text;
}
