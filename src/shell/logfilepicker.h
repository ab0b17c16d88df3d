#pragma once

#include <QString>

#include <optional>

class QFileDialog;
class QFileInfo;
class QWidget;

/// The chooser of a log file to follow: a modal open dialog titled "Select a log file" that
/// offers text files only and picks exactly one. Stateless; GUI thread.
class LogFilePicker final {
public:
    /// Shows the dialog; the chosen file's absolute path, or nothing when cancelled.
    static std::optional<QString> selectFile(QWidget *parent = nullptr);

    /// Sets a dialog up as selectFile() shows it (for tests).
    static void configure(QFileDialog &dialog);
    /// Whether the dialog offers a file: folders (to move through) and any text type.
    static bool offers(const QFileInfo &file);

    LogFilePicker() = delete;
};
