#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <unistd.h>

// Points the application data folder and the temporary folder at a fresh directory, so tests
// never touch the user's files nor collide with tests running at the same time.
class TemporaryDataHome {
public:
    TemporaryDataHome() {
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8() + "/data");
        qputenv("TMPDIR", m_dir.path().toUtf8() + "/tmp");
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    }
    QString path() const { return m_dir.path(); }
    QString storage() const { return m_dir.path() + QStringLiteral("/data/quorbel/tile-storage"); }

private:
    QTemporaryDir m_dir;
};

inline QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// Runs `body` with standard output sent to a file and returns what it printed.
inline QByteArray captureStdout(const std::function<void()> &body) {
    std::fflush(stdout);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out");
    const int saved = dup(fileno(stdout));
    FILE *target = std::fopen(path.toLocal8Bit().constData(), "w");
    dup2(fileno(target), fileno(stdout));
    body();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::fclose(target);
    return readFile(path);
}
