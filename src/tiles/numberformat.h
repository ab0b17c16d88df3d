#pragma once

#include <QString>

/// printf-style number texts for the tile views, always in the C locale ("." as decimal point)
/// and with halfway cases rounded to the even neighbour, as the C library's printf does; plain
/// functions, safe on any thread.
namespace NumberFormat {

/// The text of "%.<decimals>f" for `value` ("%.f" when `decimals` is 0).
QString fixed(double value, int decimals);
/// The text of "%0<width>.f" for `value`: no decimals, zero-padded after the sign to `width`.
QString zeroPadded(double value, int width);

} // namespace NumberFormat
