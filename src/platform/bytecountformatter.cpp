/*
 * Formats zero and counts below 1024 directly, and scales anything larger by 1024 until it fits a
 * unit.
 */
#include "platform/bytecountformatter.h"

#include <QLocale>

#include <cmath>

QString ByteCountFormatter::memoryString(qint64 bytes) {
    if (bytes == 0) {
        return QStringLiteral("Zero KB");
    }
    const qint64 magnitude = bytes < 0 ? -bytes : bytes;
    // Testing the magnitude gives -1 the singular too: "-1 byte".
    if (magnitude == 1) {
        return QString::number(bytes) + QStringLiteral(" byte");
    }
    if (magnitude < 1024) {
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(bytes) +
               QStringLiteral(" bytes");
    }
    // Kilobytes are whole, megabytes carry one decimal and larger units two; trailing zeros
    // are dropped ("1 MB", not "1.0 MB").
    struct Unit {
        const char *name;
        int decimals;
    };
    static constexpr Unit units[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}};
    double value = double(bytes) / 1024.0;
    std::size_t unit = 0;
    // For example, 1572864 bytes start as 1536 KB and become 1.5 MB after one more division.
    // Beyond the last unit the value simply grows in PB.
    while (std::fabs(value) >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    QString number = QString::number(value, 'f', units[unit].decimals);
    // Without a decimal point the zeros are significant: "100" KB must not become "1".
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0'))) {
            number.chop(1);
        }
        if (number.endsWith(QLatin1Char('.'))) {
            number.chop(1);
        }
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit].name);
}
