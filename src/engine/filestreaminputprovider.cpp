#include "engine/filestreaminputprovider.h"

#include <QFile>

#include <sys/stat.h>

FileStreamInputProvider::FileStreamInputProvider(LogInputConfiguration configuration)
    : ProcessInputProvider(std::move(configuration), []() -> LogProcess::LineDecoder {
        return [](std::string_view line) -> std::optional<QString> {
            return LogProcess::decodeText(line);
        };
    }) {}

QStringList FileStreamInputProvider::arguments(const QString &path) {
    return {QStringLiteral("tail"), QStringLiteral("-F"), path};
}

std::optional<QString> FileStreamInputProvider::refusal(const QString &path) {
    struct stat status {};
    // Followed through links, as tail does: a link to a device is a device.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    QString kind = QStringLiteral("not a regular file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        kind = QStringLiteral("a device");
    } else if (S_ISFIFO(status.st_mode)) {
        kind = QStringLiteral("a FIFO");
    } else if (S_ISSOCK(status.st_mode)) {
        kind = QStringLiteral("a socket");
    } else if (S_ISDIR(status.st_mode)) {
        kind = QStringLiteral("a folder");
    }
    return QStringLiteral("quorbel: %1 is %2; only regular files are followed").arg(path, kind);
}

void FileStreamInputProvider::run() {
    const QString &path = configuration().appName;
    if (const auto reason = refusal(path)) {
        process().refuse(*reason);
        return;
    }
    process().run(arguments(path));
}
