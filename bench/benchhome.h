#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

/// A private data and settings home for a benchmark that runs the application's windows, so a
/// run never touches the user's files; offscreen unless a platform is asked for. Make it before
/// the QApplication; it lives on main()'s stack for the whole run.
class BenchHome final {
public:
    BenchHome() {
        qputenv("XDG_DATA_HOME", filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", filePath(QStringLiteral("config")).toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
