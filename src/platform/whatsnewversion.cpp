/*
 * Converts between version text and three integers: parse takes one to three dot-separated numbers
 * and toString writes all three, so "1.5" comes back as "1.5.0".
 */
#include "platform/whatsnewversion.h"

#include <QStringList>

#include <array>

std::optional<WhatsNewVersion> WhatsNewVersion::parse(const QString &text) {
    // Splitting an empty string still yields one empty part, so blank text is refused by the digit
    // check below, not by the count.
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.isEmpty() || parts.size() > 3) {
        return std::nullopt;
    }
    std::array<int, 3> numbers{0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        bool ok = false;
        const int value = part.toInt(&ok);
        // toInt takes "+1" and " 1"; a version part is plain digits only.
        if (!ok || value < 0 || part.isEmpty() || !part.at(0).isDigit()) {
            return std::nullopt;
        }
        numbers.at(std::size_t(i)) = value;
    }
    return WhatsNewVersion{numbers[0], numbers[1], numbers[2]};
}

QString WhatsNewVersion::toString() const {
    return QStringLiteral("%1.%2.%3").arg(majorVersion).arg(minorVersion).arg(patchVersion);
}
