/*
 * Runs a table of regex slots over the lines of one read and records, line by line, whether
 * something matched and where group 1 lies. Control goes from match() through matchLine() to the
 * shared find(), with cheap filters first so that the regex engine sees few lines. Results are
 * appended to flat vectors in the Outcome, so lines must be handled in order and the outcome must
 * start empty.
 */
#include "engine/matchahead.h"

#include "engine/linescanner.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

MatchAhead::MatchAhead(std::uint64_t generation, std::vector<Slot> patterns, LiteralFilter literals,
                       AnyOf required)
    : m_generation(generation)
    , m_slots(std::move(patterns))
    , m_literals(std::move(literals))
    , m_required(std::move(required)) {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i].byLiteral) {
            m_unfiltered.push_back(int(i));
        }
    }
}

MatchAhead::AnyOf::AnyOf(const std::string &bytes) {
    for (const char c : bytes) {
        Repeated repeated;
        repeated.bytes.fill(static_cast<unsigned char>(c));
        m_repeated.push_back(repeated);
    }
}

bool MatchAhead::AnyOf::in(std::string_view line) const {
#ifdef __SSE2__
    const auto seen = [this](__m128i block) {
        __m128i hits = _mm_setzero_si128();
        for (const Repeated &repeated : m_repeated) {
            hits = _mm_or_si128(
                hits, _mm_cmpeq_epi8(block, _mm_load_si128(reinterpret_cast<const __m128i *>(
                                                repeated.bytes.data()))));
        }
        return _mm_movemask_epi8(hits) != 0;
    };
    const char *data = line.data();
    // With 40 bytes, the loop reads blocks at 0 and 16 and stops at pos 32; the final load then
    // covers bytes 24 to 39. That load starts at size - 16, so a line under 16 bytes would be read
    // from before its start.
    std::size_t pos = 0;
    for (; pos + 16 <= line.size(); pos += 16) {
        if (seen(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos)))) {
            return true;
        }
    }
    // The rest in one load that overlaps what was read.
    return pos < line.size() &&
           seen(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + line.size() - 16)));
#else
    for (const Repeated &repeated : m_repeated) {
        if (line.find(char(repeated.bytes[0])) != std::string_view::npos) {
            return true;
        }
    }
    return false;
#endif
}

void MatchAhead::match(std::string_view bytes, const std::vector<std::size_t> &ends,
                       Outcome &outcome) const {
    outcome.generation = m_generation;
    std::vector<int> candidates;
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        matchLine(bytes.substr(start, end - start), outcome, candidates);
        // A running total, pushed even for a line without captures: lines with 2, 0 and 1 captures
        // give ends 2, 2, 3.
        outcome.ends.push_back(std::uint32_t(outcome.captures.size()));
        start = end;
    }
}

MatchAhead::Outcome MatchAhead::Outcome::withRoomFor(std::size_t texts) {
    Outcome outcome;
    outcome.matched.reserve(texts);
    outcome.ends.reserve(texts);
    outcome.captures.reserve(texts);
    return outcome;
}

std::size_t MatchAhead::Outcome::bytes() const {
    return matched.capacity() / 8 + ends.capacity() * sizeof(std::uint32_t) +
           captures.capacity() * sizeof(Capture);
}

void MatchAhead::matchLine(std::string_view line, Outcome &outcome,
                           std::vector<int> &candidates) const {
    bool matched = false;
    const auto trySlot = [&](std::size_t index) {
        const Slot &slot = m_slots[index];
        const Regex::Found found = find(slot.regex, slot.required, line);
        if (found.stopped) [[unlikely]] {
            // A stopped search proves neither match nor miss, so it is recorded with an empty
            // range and counts as matched; the remaining slots are still tried.
            outcome.captures.push_back({0, 0, std::uint16_t(index), true});
            matched = true;
            return;
        }
        if (found.groupSet) {
            // The group is a view into the line, so the pointer difference is its offset within
            // this text, not within the whole read.
            outcome.captures.push_back({std::uint32_t(found.group.data() - line.data()),
                                        std::uint32_t(found.group.size()), std::uint16_t(index),
                                        false});
        }
        matched = matched || found.matched;
    };
    // As the matcher does it: the literal filter reads bytes, so a line with other characters
    // (which may fold into ASCII ones without case) goes to every pattern.
    if (!line.empty()) {
        if (!m_literals.empty() &&
            LineScanner::skipPlain(line.data(), 0, line.size()) == line.size()) {
            // A miss here also skips the unfiltered slots, so m_required has to hold for every
            // slot. The length test comes first and keeps in() above its 16-byte minimum.
            if (line.size() < kLongLine || m_required.empty() || m_required.in(line)) {
                candidates.clear();
                m_literals.scan(line, candidates);
                candidates.insert(candidates.end(), m_unfiltered.begin(), m_unfiltered.end());
                // Literal hits 4 and 1 followed by unfiltered 2 become 1, 2, 4.
                inSlotOrder(candidates);
                for (const int index : candidates) {
                    trySlot(std::size_t(index));
                }
            }
        } else {
            for (std::size_t index = 0; index < m_slots.size(); ++index) {
                trySlot(index);
            }
        }
    }
    // Reached for empty and filtered-out lines too, which keeps matched and ends the same length.
    outcome.matched.push_back(matched);
}
