#include "storage/localizedformat.h"

#include "storage/localizable.h"

QString localizedFormat(qint64 count, const QString &key) {
    const QString format = Localizable::string(key);
    // A missing entry leaves the key as the format; QString::arg would warn about the absent
    // placeholder, so such a text is returned as it stands.
    if (!format.contains(QStringLiteral("%1")) && !format.contains(QStringLiteral("%L1"))) {
        return format;
    }
    return format.arg(count);
}

QString selectedCountText(qint64 count) {
    return localizedFormat(count, QStringLiteral("SelectedCount"));
}

QString windowAlreadyContainsMaxRowsText(qint64 count) {
    return localizedFormat(count, QStringLiteral("WindowAlreadyContainsMaxRows"));
}
