#pragma once

#include <QString>

/// Where quorbel's own helper programs (the `log` stand-in) live: put first on the PATH of
/// every log source's child. Read on the GUI thread when a source starts.
class HelperDirectory final {
public:
    /// The folder to use, or an empty text when none holds the helpers. In order: the
    /// override, the environment variable QUORBEL_HELPER_DIR, `<executable dir>/../libexec/
    /// quorbel` (installed), `<executable dir>/../tools/log` (build tree).
    static QString path();
    /// Replaces the search with one folder; an empty text restores the search.
    static void setOverride(const QString &directory);

    HelperDirectory() = delete;
};
