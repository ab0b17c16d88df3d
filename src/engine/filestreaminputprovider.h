#pragma once

#include "engine/processinputprovider.h"

#include <QStringList>

/// The log source of a text file: runs `tail -F` on the path and delivers every non-empty
/// line, unchanged (bytes that are not UTF-8 as a placeholder text). Owned by one window
/// controller; GUI thread. The file chooser is LogFilePicker::selectFile() in the shell.
class FileStreamInputProvider final : public ProcessInputProvider {
public:
    explicit FileStreamInputProvider(LogInputConfiguration configuration);

    /// The arguments after "/usr/bin/env" for a path.
    static QStringList arguments(const QString &path);

    void run() override { process().run(arguments(configuration().appName)); }
};
