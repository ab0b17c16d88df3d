#include "shell/logfilepicker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QSortFilterProxyModel>

namespace {

/// Hides every file that is not text; the name filters of a dialog cannot say "any text
/// type" (a log, a source file, a plain file), the type database can.
class TextFilesOnly final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files == nullptr) {
            return true;
        }
        return LogFilePicker::offers(files->fileInfo(files->index(row, 0, parent)));
    }
};

} // namespace

bool LogFilePicker::offers(const QFileInfo &file) {
    if (file.isDir()) {
        return true;
    }
    static const QMimeDatabase types;
    return types.mimeTypeForFile(file).inherits(QStringLiteral("text/plain"));
}

void LogFilePicker::configure(QFileDialog &dialog) {
    dialog.setWindowTitle(QStringLiteral("Select a log file"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // One existing file: no folders, no multiple selection.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new TextFilesOnly(&dialog));
}

std::optional<QString> LogFilePicker::selectFile(QWidget *parent) {
    QFileDialog dialog(parent);
    configure(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(chosen.first()).absoluteFilePath();
}
