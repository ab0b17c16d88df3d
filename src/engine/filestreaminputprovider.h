#pragma once

#include "engine/processinputprovider.h"

#include <QStringList>

#include <optional>

/// The log source of a text file: runs `tail -F` on the path and delivers every non-empty
/// line, unchanged (bytes that are not UTF-8 as a placeholder text). Owned by one window
/// controller; GUI thread. The file chooser is LogFilePicker::selectFile() in the shell.
class FileStreamInputProvider final : public ProcessInputProvider {
public:
    explicit FileStreamInputProvider(LogInputConfiguration configuration);

    /// The arguments after "/usr/bin/env" for a path.
    static QStringList arguments(const QString &path);
    /// Why the path must not be followed: it exists and is no regular file (a device, a FIFO,
    /// a socket, a folder), which `tail -F` would read without end or block on, or this user
    /// may not read it or reach it, which tail would retry silently for ever. Nothing for a
    /// readable regular file or for one that does not exist yet, which tail waits for.
    static std::optional<QString> refusal(const QString &path);

    /// Starts `tail -F`, or, for a path that must not be followed, starts nothing and reports
    /// the refusal and an end as a child that could not be started.
    void run() override;
    /// A line of the file, or the stand-in text of one that is not UTF-8.
    bool deliversLines() const override { return true; }
};
