#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

/// A version as the what's-new sheet compares it: major, minor and patch numbers. A plain
/// value; any thread.
struct WhatsNewVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    /// Reads "M.N.P"; a missing minor or patch counts as 0 ("1.5" is 1.5.0). Blanks around the
    /// whole are allowed; anything else (empty, signed, blank or non-digit characters in a
    /// part, a number beyond int, more than three parts) gives none.
    static std::optional<WhatsNewVersion> parse(const QString &text);
    /// "M.N.P", the form the record of shown versions keeps.
    QString toString() const;
    /// The same major and minor with patch 0: the entry a patch release falls back to.
    WhatsNewVersion minorRelease() const { return {majorVersion, minorVersion, 0}; }

    friend bool operator==(const WhatsNewVersion &, const WhatsNewVersion &) = default;
    friend size_t qHash(const WhatsNewVersion &version, size_t seed = 0) {
        return qHashMulti(seed, version.majorVersion, version.minorVersion, version.patchVersion);
    }
};
