#pragma once

#include <QString>

#include <optional>

/// The paths of the per-app window files: "tile-storage/persisted/" + the MD5 hex of the
/// process name + ".json" under the application data folder. No state: create one, use it,
/// drop it. Safe from any thread.
class AppFileSystem {
public:
    /// `fileNotFound`: the agreed signal that a process has no window file yet.
    enum class Errors { fileNotFound };

    AppFileSystem() = default;
    virtual ~AppFileSystem() = default;
    AppFileSystem(const AppFileSystem &) = delete;
    AppFileSystem &operator=(const AppFileSystem &) = delete;

    /// The folders under the application data folder that hold our files.
    enum class Folder {
        storage,   ///< "tile-storage"
        persisted, ///< "tile-storage/persisted", the window files
        incoming,  ///< "tile-storage/incoming"
    };

    /// The path of `name` inside `folder`, creating missing folders on the way. On failure
    /// returns nullopt and sets `*error` to the file system's description; folders made before
    /// the failing step stay.
    virtual std::optional<QString> path(const QString &name, Folder folder,
                                        QString *error = nullptr) const;
    /// Removes the item at `path(name, folder)`; a missing file is an error too.
    virtual bool remove(const QString &name, Folder folder, QString *error = nullptr) const;

    /// The MD5 of the UTF-8 name as 32 lowercase hexadecimal digits, followed by ".json".
    static QString fileName(const QString &name);

    /// The application data folder: $XDG_DATA_HOME/quorbel (what QStandardPaths gives for
    /// application "quorbel" without organisation, whatever the running program is called).
    static QString applicationSupport();
};
