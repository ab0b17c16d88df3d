#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The shape most hand-made tiles have: a literal, one group of a single class repeated, and
/// perhaps a closing literal ("cpu: ([0-9]+)", "name '([^']+)'", "Total: (.+)"). On a short
/// line the fixed cost of a PCRE2 call is most of the line's, so a plain-ASCII line is matched
/// here instead, with the first match PCRE2 would find. The closing literal must begin with a
/// character the class does not take, so the repeat never gives anything back. Immutable; any
/// thread.
class LiteralRun final {
public:
    /// The run of `pattern` (UTF-8), compiled with or without case as `caseless` says, or
    /// nothing when the pattern is not of the shape (an anchor, an alternative, options, any
    /// escape but escaped punctuation and "\d", a class with letters of another case...).
    static std::optional<LiteralRun> of(std::string_view pattern, bool caseless);

    /// What find() says of a line.
    struct Answer {
        /// False: the line is not one this answers for (a byte beyond ASCII, or long), and
        /// PCRE2 decides.
        bool answered = false;
        bool matched = false;
        /// The group's bytes within the line, when matched.
        std::string_view group;
    };
    /// The first match in `line`.
    Answer find(std::string_view line) const;

    /// Lines longer than this go to PCRE2, whose search is bounded in time.
    static constexpr std::size_t kLongestLine = 1024;

private:
    LiteralRun() = default;
    bool inClass(unsigned char byte) const { return m_class[byte] != 0; }

    // The literals as compared: folded to lower case when caseless.
    std::string m_lead;
    std::string m_tail;
    bool m_caseless = false;
    // The bytes (all ASCII) the repeated class takes.
    std::array<unsigned char, 128> m_class{};
};
