#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The shapes most tiles have: characters and repeated classes before one group of a single
/// class repeated, and perhaps a closing literal ("cpu: ([0-9]+)", "name '([^']+)'", and the
/// automatic tiles' "cpu\s*\:\s+(.+)"). On a short line the fixed cost of a PCRE2 call is most
/// of the line's, so a plain-ASCII line is matched here instead, by PCRE2's rules (the leftmost
/// start, each repeat as long as it can be and shorter only as the rest needs), and so with the
/// first match PCRE2 finds. Immutable; any thread.
class LiteralRun final {
public:
    /// The run of `pattern` (UTF-8), compiled with or without case as `caseless` says, or
    /// nothing when the pattern is not of the shape (an anchor, an alternative, options, a
    /// quantifier but "*" or "+" on a class, escapes but escaped punctuation, "\d" and "\s"...)
    /// or does not begin with a character.
    static std::optional<LiteralRun> of(std::string_view pattern, bool caseless);

    /// What find() says of a line.
    struct Answer {
        /// False: the line is not one this answers for (a byte beyond ASCII, a line terminator,
        /// a long line, or one that costs too many steps), and PCRE2 decides.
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
    using ByteSet = std::array<unsigned char, 128>;
    // Before the group: characters (folded to lower case when caseless), or a class that
    // repeats `least` (0 or 1) times or more.
    struct Piece {
        bool repeated = false;
        std::string characters;
        std::uint8_t least = 0;
        ByteSet set{};
    };
    struct Search;
    enum class Outcome { no, yes, tooCostly };

    LiteralRun() = default;
    Outcome matchFrom(std::size_t piece, std::size_t at, Search &search) const;
    [[gnu::always_inline]] inline Outcome matchGroup(std::size_t at, Search &search) const;
    [[gnu::always_inline]] inline bool holdsAt(std::string_view line, std::size_t at,
                                               const std::string &characters) const;

    std::vector<Piece> m_pieces;
    ByteSet m_group{};
    // As compared: folded to lower case when caseless.
    std::string m_tail;
    bool m_caseless = false;
};
