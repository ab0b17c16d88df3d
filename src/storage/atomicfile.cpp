#include "storage/atomicfile.h"

#include <QSaveFile>

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error) {
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile flushes its last bytes while committing and does not
    // notice when that flush fails (a full disk), so it would rename a short file over the
    // old one and report success. Written straight through, every failed write is seen here
    // and marks the file, and commit() then keeps the old one.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError;
    if (!written) {
        if (error) {
            *error = QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
        }
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) {
            *error = QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
        }
        return false;
    }
    return true;
}
