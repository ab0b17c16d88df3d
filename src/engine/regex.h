#pragma once

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

/// A compiled PCRE2 pattern (UTF-8, UTF + UCP, JIT, any line terminator). An invalid pattern is
/// a value that reports its error; it never throws. Immutable after compile, so one instance
/// may be shared and matched from several threads at once.
class Regex final {
public:
    enum class CaseSensitivity { Sensitive, Insensitive };

    /// One capture group of a match: byte offsets into the subject, or unset.
    struct Group {
        std::ptrdiff_t start = -1;
        std::ptrdiff_t end = -1;
        bool isSet() const { return start >= 0; }
    };

    /// One match: group 0 is the whole match; groups that did not take part are unset.
    struct Match {
        std::vector<Group> groups;
        std::string_view subject;

        std::string_view view(int group) const;
        /// The group's text as a QString, or nullopt when the group is unset or missing.
        std::optional<QString> text(int group) const;
    };

    /// The outcome of one search: the match, or none; `stopped` when the search gave up at
    /// the bounds on its cost (a runaway pattern such as "(a|a)+$", see kMatchLimit), which is
    /// not the same as finding that the subject does not match.
    struct Search {
        std::optional<Match> match;
        bool stopped = false;
    };

    /// The bounds on one search, so that no pattern typed into a tile can freeze the window
    /// on a line. The match limit, in steps as PCRE2 counts them: kMatchLimit (about a
    /// millisecond of runaway backtracking) or, on a longer subject, kMatchLimitPerByte steps
    /// per byte, which a search that goes once through the subject never needs.
    static constexpr uint32_t kMatchLimit = 100000;
    static constexpr uint32_t kMatchLimitPerByte = 4;
    /// The time limit, for a subject longer than about 700 bytes (shorter ones cannot cost
    /// more than a few milliseconds within the match limit): kTimeLimit plus kTimeLimitPerMiB
    /// per MiB of subject (45 ms for a line of 1 MiB). Such a subject is searched a stretch of
    /// start positions at a time, and a search that is still looking once the time is spent
    /// is stopped; what the JIT does not count (an attempt that scans to the end of the line
    /// at every start position) is bounded so. A single attempt at one position is never cut
    /// short, and patterns whose attempts depend on where the search began (anchored ones, a
    /// leading ".*", \G, (*SKIP), (*COMMIT)) are searched in one go, within the match limit.
    static constexpr std::chrono::microseconds kTimeLimit{20000};
    static constexpr std::chrono::microseconds kTimeLimitPerMiB{25000};
    static constexpr uint32_t matchLimit(std::size_t length) {
        return length <= kMatchLimit / kMatchLimitPerByte
                   ? kMatchLimit
                   : uint32_t(std::min<std::size_t>(length * kMatchLimitPerByte, UINT32_MAX));
    }
    static std::chrono::microseconds timeLimit(std::size_t length);
    /// The deepest backtracking (heap memory) the interpreter may use.
    static constexpr uint32_t kDepthLimit = 20000;

    /// What find() reports: whether the pattern matched, and the bytes of the asked group
    /// when it took part in the match (they point into the subject); `stopped` as for search().
    struct Found {
        bool matched = false;
        bool groupSet = false;
        bool stopped = false;
        std::string_view group;
    };

    Regex() = default; ///< an invalid pattern with no error text
    static Regex compile(const QString &pattern, CaseSensitivity cs = CaseSensitivity::Insensitive);

    bool isValid() const { return m_code != nullptr; }
    const QString &errorString() const { return m_error; }
    const QString &pattern() const { return m_pattern; }
    int captureCount() const;

    /// The first match at or after `offset` (bytes), or none, telling a stopped search apart.
    /// Invalid UTF-8 in the subject never matches inside the bad bytes but is no error.
    Search search(std::string_view subject, std::size_t offset = 0) const;
    /// The first match at or after `offset` (bytes), or nullopt also for a stopped search.
    std::optional<Match> match(std::string_view subject, std::size_t offset = 0) const {
        return search(subject, offset).match;
    }
    /// The first match and one group of it, without building a Match: the hot path of tiles.
    Found find(std::string_view subject, int group = 1) const;
    /// Every non-overlapping match, in order, up to a stopped search.
    std::vector<Match> matchAll(std::string_view subject) const;
    /// Capture group `group` of the first match, or nullopt.
    std::optional<QString> firstCapture(std::string_view subject, int group = 1) const;
    bool matches(std::string_view subject) const { return match(subject).has_value(); }

    /// A pattern matching `text` literally.
    static QString escape(QStringView text);

private:
    struct Code;
    std::shared_ptr<const Code> m_code;
    QString m_pattern;
    QString m_error;
};
