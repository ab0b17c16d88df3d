/*
 * Reads one setting as trimmed text; a string list such as "a?b=1", "2" becomes "a?b=1,2" again.
 */
#include "platform/settingtext.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

QString SettingText::read(const QSettings &settings, const QString &key) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(u',').trimmed();
    }
    return value.toString().trimmed();
}
