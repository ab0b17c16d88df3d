#pragma once

#include <QStringView>

/// Whether the whole of `text` is one number as the C library's strtod reads it in the C
/// locale (sign, decimal or hexadecimal notation, infinity and not-a-number words), with
/// nothing before or after it, white space included. The empty text is not numeric. When
/// numeric and `number` is given, it receives the value. Safe from any thread.
bool isNumericText(QStringView text, double *number = nullptr);
