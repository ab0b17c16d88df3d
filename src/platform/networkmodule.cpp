#include "platform/networkmodule.h"

#include "platform/diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMetaObject>
#include <QObject>

namespace {

// Loaded once and kept to the end of the process; a failed load is tried again with the next
// request, so a module installed meanwhile is found.
NetworkModule::StartFunction loadedStart() {
    static NetworkModule::StartFunction start = nullptr;
    static bool told = false;
    if (start) {
        return start;
    }
    QStringList errors;
    for (const QString &file : NetworkModule::candidateFiles()) {
        QLibrary library(file);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        auto *found = reinterpret_cast<NetworkModule::StartFunction>(
            library.resolve(NetworkModule::startSymbol));
        if (found) {
            start = found;
            return start;
        }
        errors.append(library.errorString());
    }
    if (!told) {
        told = true;
        Diagnostics::print(QStringLiteral("the network module is missing, so nothing is fetched "
                                          "or sent over the network (%1)")
                               .arg(errors.join(QStringLiteral("; "))));
    }
    return nullptr;
}

} // namespace

QStringList NetworkModule::candidateFiles() {
    const QString overridden = qEnvironmentVariable("QUORBEL_NETWORK_MODULE");
    if (!overridden.isEmpty()) {
        return {overridden};
    }
    const QString name = QStringLiteral("libquorbel_network.so");
    const QDir here(QCoreApplication::applicationDirPath());
    return {here.filePath(name), here.filePath(QStringLiteral("../lib/quorbel/") + name)};
}

QObject *NetworkModule::start(const Request &request, Finished finished) {
    const StartFunction startFunction = loadedStart();
    return startFunction ? startFunction(request, std::move(finished)) : nullptr;
}

void NetworkModule::end(QObject *exchange) {
    if (!exchange) {
        return;
    }
    // The module's exchange is a network reply: its slot stops the transfer, and the module
    // calls `finished` only for a transfer that was not stopped.
    exchange->setProperty("quorbelEnded", true);
    QMetaObject::invokeMethod(exchange, "abort", Qt::DirectConnection);
    exchange->deleteLater();
}
