#pragma once

#include <QByteArray>
#include <QString>

/// Hexadecimal digests of byte sequences (lowercase, two digits per byte, in digest order).
/// MD5 only names files; it protects nothing. Safe from any thread.
namespace Checksum {

/// MD5 as 32 lowercase hexadecimal digits.
QString md5(const QByteArray &data);
/// SHA-512 as 128 lowercase hexadecimal digits.
QString sha512(const QByteArray &data);

} // namespace Checksum
