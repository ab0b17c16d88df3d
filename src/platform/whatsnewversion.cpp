#include "platform/whatsnewversion.h"

#include <QStringList>

#include <algorithm>
#include <array>

std::optional<WhatsNewVersion> WhatsNewVersion::parse(const QString &text) {
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.isEmpty() || parts.size() > 3) {
        return std::nullopt;
    }
    std::array<int, 3> numbers{0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // Plain ASCII digits only: toInt alone takes "+1", " 1", "1 " and stops at a NUL.
        const bool digits = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        bool ok = false;
        const int value = digits ? part.toInt(&ok) : 0;
        if (!ok) {
            return std::nullopt;
        }
        numbers.at(std::size_t(i)) = value;
    }
    return WhatsNewVersion{numbers[0], numbers[1], numbers[2]};
}

QString WhatsNewVersion::toString() const {
    return QStringLiteral("%1.%2.%3").arg(majorVersion).arg(minorVersion).arg(patchVersion);
}
