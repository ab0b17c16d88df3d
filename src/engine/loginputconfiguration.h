#pragma once

#include <QString>

#include <functional>
#include <optional>

/// The general preferences a log source reads: at start (the signpost switch) and, on its
/// reader thread, for every record. A plain value.
struct LogSourcePreferences {
    bool ignoreLogsWithNoSubsystem = false;
    bool enableSignpostData = true;
};

/// How a log source is built: the watched name, an optional subsystem filter and the reader
/// of the general preferences. An immutable value, copied into the source.
struct LogInputConfiguration {
    /// The process name to watch, or the absolute path of the file to follow.
    QString appName;
    /// Restricts the system-log stream to this subsystem; absent means every subsystem.
    std::optional<QString> subsystem;
    /// Reads the current general preferences; must be safe to call from any thread. Absent
    /// means the defaults.
    std::function<LogSourcePreferences()> preferences;

    LogSourcePreferences currentPreferences() const {
        return preferences ? preferences() : LogSourcePreferences{};
    }
};
