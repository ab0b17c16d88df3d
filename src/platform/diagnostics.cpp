#include "platform/diagnostics.h"

#include <QDebug>

#include <cstdio>

void Diagnostics::print(const QString &message) {
    qWarning().noquote() << QStringLiteral("quorbel: ") + message;
}

void Diagnostics::printExact(const QByteArray &line) {
    // One write for the whole line, so lines of two threads never interleave.
    const QByteArray whole = line + '\n';
    std::fwrite(whole.constData(), 1, std::size_t(whole.size()), stderr);
    std::fflush(stderr);
}
