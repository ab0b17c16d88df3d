#pragma once

#include "storage/generalpreferences.h"

#include <QString>

#include <optional>

class PreferencesModel;

/// How a log source is built: the watched name, an optional subsystem filter and the
/// preferences store of the run. An immutable value, copied into the source.
struct LogInputConfiguration {
    /// The process name to watch, or the absolute path of the file to follow.
    QString appName;
    /// Restricts the system-log stream to this subsystem; absent means every subsystem.
    std::optional<QString> subsystem;
    /// Read when the source starts and, on its reader thread, for every record; must outlive
    /// the source. Absent means the default preferences.
    PreferencesModel *preferences = nullptr;

    /// The general preferences as they are now; safe from any thread.
    GeneralPreferences currentPreferences() const;
};
