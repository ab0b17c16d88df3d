#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// A multi-pattern prefilter over tile patterns: one Hyperscan database in prefilter mode that
/// tells, for one line, which patterns may match it (never missing one that does; PCRE2 still
/// decides and captures). Only plain-ASCII lines are scanned: a line with other bytes goes to
/// every pattern. Patterns that the database refuses are not in it. Built on any thread;
/// scanned on one thread at a time (it owns its one scratch space), the GUI thread.
class Prefilter final {
public:
    /// Whether this build and this processor can scan at all.
    static bool isAvailable();

    /// A database over `patterns` (case-insensitive, as tiles match); null when nothing could
    /// be compiled or the prefilter is not available. Slow: run it off the GUI thread.
    static std::shared_ptr<Prefilter> build(const QStringList &patterns);

    ~Prefilter();
    Prefilter(const Prefilter &) = delete;
    Prefilter &operator=(const Prefilter &) = delete;

    /// The patterns it was built from, in the order of their ids.
    const QStringList &patterns() const { return m_patterns; }
    /// Whether pattern `id` is in the database; a refused one must always be matched.
    bool accepts(int id) const { return m_accepted[std::size_t(id)]; }

    /// Appends to `candidates` the id of every pattern that may match the ASCII `line`, each
    /// once, in no particular order. Returns false when the scan failed: then every pattern has
    /// to be tried.
    bool scan(std::string_view line, std::vector<unsigned> &candidates) const;

private:
    Prefilter() = default;

    struct Database;
    std::unique_ptr<Database> m_database;
    QStringList m_patterns;
    std::vector<bool> m_accepted;
};
