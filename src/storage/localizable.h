#pragma once

#include <QString>

/// The string table "Localizable": key → English text, read once from the resources under
/// :/strings/Localizable/ (one JSON object per subsystem file, merged). Safe from any thread.
namespace Localizable {

/// The text for `key`, or the key itself when the table has no entry.
QString string(const QString &key);
/// Whether the table has an entry for `key`.
bool contains(const QString &key);

} // namespace Localizable
