#pragma once

#include "engine/literalfilter.h"
#include "engine/regex.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// What a window's matcher lets a log source's reader thread do ahead of the GUI thread while
/// the GUI thread is behind: the tiles' patterns, in the order of the matcher's table, and the
/// filters that pass over the lines they cannot match. No tile is in it, since nothing may touch
/// a tile off the GUI thread; the matcher takes what match() found only while its table is the
/// one this was made of (the same generation), and matches a text itself otherwise. Every
/// filter only spares patterns a line cannot match, so what match() finds is what the matcher
/// finds on the GUI thread. Immutable; any thread.
class MatchAhead final {
public:
    struct Slot {
        Regex regex;
        // See TileMatcher: a character every match holds, or 0.
        char required = 0;
        // Whether the literal filter speaks for the pattern.
        bool byLiteral = false;
    };
    /// A value of one text: the bytes of capture group 1 within the text, or a search that
    /// was stopped at its bounds.
    struct Capture {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
        std::uint16_t slot = 0;
        bool stopped = false;
    };
    /// What match() found for the texts of one read: for text i whether a pattern matched or
    /// was stopped on it, and its captures from ends[i - 1] (0 for the first) to ends[i], in
    /// the order of the slots.
    struct Outcome {
        std::uint64_t generation = 0;
        std::vector<bool> matched;
        std::vector<std::uint32_t> ends;
        std::vector<Capture> captures;
        /// An empty outcome with room for `texts` texts of at most one value each (most
        /// lines give one at most), so that matching them allocates nothing more.
        static Outcome withRoomFor(std::size_t texts);
        /// The memory it holds.
        std::size_t bytes() const;
    };
    /// The matcher's newest, which the reader takes for each read it matches ahead.
    class Latest final {
    public:
        std::shared_ptr<const MatchAhead> get() const {
            const std::lock_guard lock(m_mutex);
            return m_plan;
        }
        void set(std::shared_ptr<const MatchAhead> plan) {
            const std::lock_guard lock(m_mutex);
            m_plan = std::move(plan);
        }

    private:
        mutable std::mutex m_mutex;
        std::shared_ptr<const MatchAhead> m_plan;
    };

    /// A few bytes, any of which a line may hold: each repeated sixteen times, so that sixteen
    /// bytes of a line are compared with it at once.
    class AnyOf final {
    public:
        AnyOf() = default;
        explicit AnyOf(const std::string &bytes);
        bool empty() const { return m_repeated.empty(); }
        /// Whether `line` (at least 16 bytes) holds one of the bytes.
        bool in(std::string_view line) const;

    private:
        struct alignas(16) Repeated {
            std::array<unsigned char, 16> bytes{};
        };
        std::vector<Repeated> m_repeated;
    };

    /// At most this many slots: a slot's number is kept in 16 bits.
    static constexpr std::size_t kMaximumSlots = 0xFFFF;
    /// From this length on a line is ruled out by the characters its tiles need before the
    /// filters look at it (see TileMatcher::kLongLine).
    static constexpr std::size_t kLongLine = 32;

    /// `required`: the few characters of which a long line must hold one to match any slot,
    /// or none.
    MatchAhead(std::uint64_t generation, std::vector<Slot> patterns, LiteralFilter literals,
               AnyOf required);

    std::uint64_t generation() const { return m_generation; }

    /// Matches each text of a read, each one line: text i is bytes[ends[i - 1], ends[i]).
    Outcome match(std::string_view bytes, const std::vector<std::size_t> &ends) const {
        Outcome outcome = Outcome::withRoomFor(ends.size());
        match(bytes, ends, outcome);
        return outcome;
    }
    /// The same into `outcome` (empty), in the room it has: a pool thread given an outcome
    /// made elsewhere keeps no memory of its own for it.
    void match(std::string_view bytes, const std::vector<std::size_t> &ends,
               Outcome &outcome) const;

    /// Whether `line` holds the byte `c`: most lines are short, and a short one is read
    /// faster here than through the call of memchr.
    static bool holds(std::string_view line, char c) {
        if (line.size() > 24) {
            return std::memchr(line.data(), c, line.size()) != nullptr;
        }
        for (const char each : line) {
            if (each == c) {
                return true;
            }
        }
        return false;
    }

    /// The first match of `regex` in `line` and its group 1, unless the line lacks the
    /// character `required` (0: none), which every match holds: one rule for both threads.
    static Regex::Found find(const Regex &regex, char required, std::string_view line) {
        if (required != 0 && !holds(line, required)) {
            return {};
        }
        return regex.find(line, 1);
    }
    /// Puts the slots the filters let through in slot order, each once: one line's values
    /// come out in the order of the tiles.
    static void inSlotOrder(std::vector<int> &candidates) {
        if (candidates.size() > 1) {
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        }
    }

private:
    void matchLine(std::string_view line, Outcome &outcome, std::vector<int> &candidates) const;

    std::uint64_t m_generation = 0;
    std::vector<Slot> m_slots;
    LiteralFilter m_literals;
    AnyOf m_required;
    // The slots the literal filter does not speak for, tried on every plain line.
    std::vector<int> m_unfiltered;
};
