#pragma once

#include <QString>

/// The text of `key` in the string table "Localizable" (the key itself when missing) with its
/// one integer placeholder ("%L1", grouped in the user's locale, or "%1") filled with `count`.
QString localizedFormat(qint64 count, const QString &key);
/// "SelectedCount" with `count`: how many apps are selected.
QString selectedCountText(qint64 count);
/// "WindowAlreadyContainsMaxRows" with the row limit.
QString windowAlreadyContainsMaxRowsText(qint64 count);
