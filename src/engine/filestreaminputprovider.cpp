#include "engine/filestreaminputprovider.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileStreamInputProvider::FileStreamInputProvider(LogInputConfiguration configuration)
    // No decoder: every line is delivered as it is, UTF-8 checked once per read.
    : ProcessInputProvider(std::move(configuration), {}) {}

QStringList FileStreamInputProvider::arguments(const QString &path) {
    // The path is its own list element, so blanks in it need no quoting. -F follows the name
    // rather than the open file, so a log that is rotated is picked up again.
    return {QStringLiteral("tail"), QStringLiteral("-F"), path};
}

std::optional<QString> FileStreamInputProvider::refusal(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // Followed through links, as tail does: a link to a device is a device.
    if (::stat(name.constData(), &status) != 0) {
        // A file that is not there yet is waited for; one this user cannot reach would keep
        // tail retrying without end while the window looked quiet.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        return QStringLiteral("quorbel: cannot reach %1: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISREG(status.st_mode)) {
        // Opened just to learn whether this user may read the file, then closed. O_NONBLOCK keeps
        // the call from waiting if a FIFO has taken the file's place since stat().
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return QStringLiteral("quorbel: cannot read %1: %2")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        ::close(fd);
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
    // For this source the appName field holds the path of the file.
    const QString &path = configuration().appName;
    if (const auto reason = refusal(path)) {
        process().refuse(*reason);
        return;
    }
    process().run(arguments(path));
}
