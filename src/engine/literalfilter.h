#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The matcher's cheapest prefilter: for the patterns that begin with a literal (a heading of an
/// automatic tile, "cpu: " of a hand tile), which of them may match a plain-ASCII line, found by
/// looking up every pair of adjacent bytes of the line in one bit table. A pattern whose match
/// must begin with its literal cannot match a line without it, so the filter never rules out a
/// line that matches; PCRE2 still decides and captures. Built on the GUI thread with the
/// matcher's table; a plain value, read by one thread at a time.
class LiteralFilter final {
public:
    /// The literal (ASCII) that every match of `pattern` begins with, or empty when the pattern
    /// has none of at least two characters or is of a kind that this reading cannot vouch for
    /// (an alternative, an option or a construct group "(?", quoting). Only plain characters
    /// and escaped punctuation are read, after an optional leading "^"; a character that a
    /// quantifier follows is not part of it.
    static std::string leadingLiteral(const QString &pattern);
    /// The ASCII characters that every match of `pattern` holds, matched with case: those that
    /// stand alone outside every group and class, without a quantifier that allows none (the
    /// ":" of "(.+)\s*\:\s+(.+)"); empty for a pattern of a kind that leadingLiteral()
    /// refuses. A text without one of them cannot match.
    static std::string requiredCharacters(const QString &pattern);
    /// The plain characters and escaped punctuation of `pattern` (UTF-8) from `from` on, up to
    /// the first other syntax or a character that a quantifier follows; `end` gets where that
    /// is. The reading of leadingLiteral(), without its checks.
    static std::string literalAt(std::string_view pattern, std::size_t from,
                                 std::size_t *end = nullptr);
    /// Whether this reading can vouch for `pattern` (UTF-8) at all: no alternative, no option
    /// or construct group "(?", no verb "(*", no quoting.
    static bool isReadable(std::string_view pattern);
    /// What the escape "\<escaped>" stands for when it is a character itself (escaped ASCII
    /// punctuation), or 0: "\s", "\x41" or "\K" are no character of the text.
    static char escapedCharacter(char escaped);

    /// A–Z to a–z, every other byte as it is: how a literal is compared without case.
    static constexpr std::array<unsigned char, 256> kFold = [] {
        std::array<unsigned char, 256> fold{};
        for (unsigned c = 0; c < 256; ++c) {
            fold[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        return fold;
    }();

    /// Lets `literal` (from leadingLiteral(), at least two characters) stand for `slot`,
    /// compared without case.
    void add(const std::string &literal, int slot);
    bool empty() const { return m_entries.empty(); }

    /// Appends to `found` each slot whose literal occurs in the plain-ASCII `line`, compared
    /// without case; a slot whose literal occurs more than once may be appended more than once.
    void scan(std::string_view line, std::vector<int> &found) const {
        if (line.size() < 2) {
            return;
        }
#ifdef __SSE2__
        if (m_shuffles && m_ranges.size() <= kShuffledPairs) {
            scanShuffled(line, found);
            return;
        }
#endif
        const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
        const std::size_t last = line.size() - 1;
        unsigned previous = kFold[bytes[0]];
        for (std::size_t i = 0; i < last; ++i) {
            const unsigned next = kFold[bytes[i + 1]];
            const unsigned pair = previous | (next << 8);
            previous = next;
            if (has(m_pairs, pair)) [[unlikely]] {
                // The third byte rules out most pairs that begin no literal here; a literal of
                // two bytes has none to look at.
                if (has(m_shortPairs, pair) ||
                    (i + 2 < line.size() && has(m_triples, triple(pair, kFold[bytes[i + 2]])))) {
                    candidatesAt(line, i, pair, found);
                }
            }
        }
    }

private:
    struct Entry {
        int slot = 0;
        // The bytes after the first two.
        std::string rest;
    };
    void candidatesAt(std::string_view line, std::size_t at, unsigned pair,
                      std::vector<int> &found) const;
    /// The entries from `first` to `last` (of one pair) whose rest follows the pair at `at`.
    void entriesAt(std::string_view line, std::size_t at, std::size_t first, std::size_t last,
                   std::vector<int> &found) const;
#ifdef __SSE2__
    /// Up to this many distinct first pairs (two to a bucket), where the processor shuffles
    /// bytes, sixteen positions of a line are looked up in the nibble tables of the pairs at
    /// once, which for the few literals of a small grid costs less than looking up every pair
    /// of the line in the bit tables.
    static constexpr std::size_t kShuffledPairs = 16;
    void scanShuffled(std::string_view line, std::vector<int> &found) const;
    struct ShuffledBlock;
#endif

    using Bits = std::array<std::uint64_t, 65536 / 64>;
    static bool has(const Bits &bits, unsigned key) {
        return (bits[key >> 6] >> (key & 63)) & 1;
    }
    static void set(Bits &bits, unsigned key) {
        bits[key >> 6] |= std::uint64_t(1) << (key & 63);
    }
    // The first three (folded) bytes of a literal, hashed to sixteen bits.
    static unsigned triple(unsigned pair, unsigned third) {
        return ((pair * 0x9E37U) ^ (third * 0x45D9U) ^ (pair >> 7)) & 0xFFFFU;
    }

    // One bit per pair of (folded) bytes that begins a literal: the first byte is the low one;
    // the pairs that are a whole literal; the hashed first three bytes of the longer ones.
    Bits m_pairs{};
    Bits m_shortPairs{};
    Bits m_triples{};
    // Sorted by pair, and the pair of each entry beside it, for a short search.
    std::vector<std::uint16_t> m_pairsOfEntries;
    std::vector<Entry> m_entries;
    // Each distinct first pair and where its entries begin and end.
    struct PairRange {
        std::uint16_t pair = 0;
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };
    std::vector<PairRange> m_ranges;
    // For the byte shuffle: range i stands in bucket i % 8; bit b of entry n of low[k] (high[k])
    // is set when a pair of bucket b has n as the low (high) nibble of its byte k.
    struct alignas(16) Nibbles {
        std::array<std::array<unsigned char, 16>, 2> low{};
        std::array<std::array<unsigned char, 16>, 2> high{};
    };
    Nibbles m_nibbles;
    bool m_shuffles = false;
};
