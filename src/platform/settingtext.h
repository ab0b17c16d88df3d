#pragma once

#include <QString>

class QSettings;

/// Reads a text setting the way the user wrote it. Stateless; any thread.
namespace SettingText {

/// The value of `key`, trimmed; empty when unset. An unquoted value with commas, which the
/// settings file hands back as a list, is joined again, so an address like
/// "https://example.org/a?b=1,2" survives.
QString read(const QSettings &settings, const QString &key);

} // namespace SettingText
