/*
 * Hashes a whole byte array in one call; the hex digits are ASCII, so fromLatin1 converts them
 * exactly.
 */
#include "storage/checksum.h"

#include <QCryptographicHash>

QString Checksum::md5(const QByteArray &data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QString Checksum::sha512(const QByteArray &data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha512).toHex());
}
