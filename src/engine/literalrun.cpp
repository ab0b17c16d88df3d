#include "engine/literalrun.h"

#include "engine/literalfilter.h"

#include <cstdint>
#include <cstring>

namespace {

bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned char lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20U) : c;
}

bool isAscii(std::string_view line) {
    const char *p = line.data();
    std::size_t n = line.size();
    std::uint64_t any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; n > 0; ++p, --n) {
        any |= static_cast<unsigned char>(*p);
    }
    return (any & 0x8080808080808080ULL) == 0;
}

// One character of a class as written, plain or escaped punctuation; 0 for anything else.
char classCharacter(std::string_view pattern, std::size_t &pos) {
    const char c = pattern[pos];
    if (c == '\\') {
        if (pos + 1 >= pattern.size()) {
            return 0;
        }
        pos += 2;
        return LiteralFilter::escapedCharacter(pattern[pos - 1]);
    }
    // "[:digit:]" and nested brackets are not read.
    if (c == '[' || c < 0x20 || c > 0x7E) {
        return 0;
    }
    ++pos;
    return c;
}

} // namespace

std::optional<LiteralRun> LiteralRun::of(std::string_view pattern, bool caseless) {
    if (!LiteralFilter::isReadable(pattern)) {
        return std::nullopt;
    }
    LiteralRun run;
    run.m_caseless = caseless;
    std::size_t pos = 0;
    run.m_lead = LiteralFilter::literalAt(pattern, 0, &pos);
    if (run.m_lead.empty() || pos + 1 >= pattern.size() || pattern[pos] != '(') {
        return std::nullopt;
    }
    ++pos;
    std::array<bool, 128> taken{};
    const auto takeRange = [&taken](char first, char last) {
        for (unsigned c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last);
             ++c) {
            taken[c] = true;
        }
    };
    bool negated = false;
    if (pattern.substr(pos).starts_with("\\d")) {
        takeRange('0', '9');
        pos += 2;
    } else if (pattern[pos] == '.') {
        // With any newline convention the dot takes every character but these.
        taken.fill(true);
        for (const unsigned char c : {'\n', '\v', '\f', '\r'}) {
            taken[c] = false;
        }
        ++pos;
    } else if (pattern[pos] == '[') {
        ++pos;
        if (pos < pattern.size() && pattern[pos] == '^') {
            negated = true;
            ++pos;
        }
        // A "]" first stands for itself in PCRE2; not read.
        if (pos >= pattern.size() || pattern[pos] == ']') {
            return std::nullopt;
        }
        while (pos < pattern.size() && pattern[pos] != ']') {
            if (pattern.substr(pos).starts_with("\\d")) {
                takeRange('0', '9');
                pos += 2;
                continue;
            }
            const char first = classCharacter(pattern, pos);
            if (first == 0 || pos >= pattern.size()) {
                return std::nullopt;
            }
            char last = first;
            if (pattern[pos] == '-' && pos + 1 < pattern.size() && pattern[pos + 1] != ']') {
                ++pos;
                last = classCharacter(pattern, pos);
                if (last == 0 || last < first) {
                    return std::nullopt;
                }
            }
            takeRange(first, last);
        }
        if (pos >= pattern.size()) {
            return std::nullopt;
        }
        ++pos;
    } else {
        return std::nullopt;
    }
    if (!pattern.substr(pos).starts_with("+)")) {
        return std::nullopt;
    }
    pos += 2;
    std::size_t end = 0;
    run.m_tail = LiteralFilter::literalAt(pattern, pos, &end);
    if (end != pattern.size()) {
        return std::nullopt;
    }
    if (caseless) {
        for (unsigned char c = 'a'; c <= 'z'; ++c) {
            const auto upper = static_cast<unsigned char>(c & ~0x20U);
            taken[c] = taken[upper] = taken[c] || taken[upper];
        }
        for (char &c : run.m_lead) {
            c = char(lower(static_cast<unsigned char>(c)));
        }
        for (char &c : run.m_tail) {
            c = char(lower(static_cast<unsigned char>(c)));
        }
    }
    for (std::size_t c = 0; c < taken.size(); ++c) {
        run.m_class[c] = taken[c] != negated ? 1 : 0;
    }
    // A repeat that could give a character back to the closing literal would need
    // backtracking; such a pattern stays with PCRE2.
    if (!run.m_tail.empty()) {
        const auto first = static_cast<unsigned char>(run.m_tail[0]);
        if (run.inClass(first) || (caseless && isAsciiLetter(first) &&
                                   run.inClass(static_cast<unsigned char>(first & ~0x20U)))) {
            return std::nullopt;
        }
    }
    return run;
}

LiteralRun::Answer LiteralRun::find(std::string_view line) const {
    if (line.size() > kLongestLine || !isAscii(line)) {
        return {};
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    const std::size_t size = line.size();
    const std::size_t lead = m_lead.size();
    const std::size_t tail = m_tail.size();
    const auto equalAt = [&](std::size_t at, const std::string &literal) {
        for (std::size_t k = 0; k < literal.size(); ++k) {
            const unsigned char c = m_caseless ? lower(bytes[at + k]) : bytes[at + k];
            if (c != static_cast<unsigned char>(literal[k])) {
                return false;
            }
        }
        return true;
    };
    // A line that makes the search read it over and over (a run that fails its closing
    // literal from many starts) is left to PCRE2, which bounds the work and says when it
    // stopped.
    std::size_t budget = 8 * size + 64;
    const auto first = static_cast<unsigned char>(m_lead[0]);
    for (std::size_t start = 0; start + lead < size; ++start) {
        const unsigned char c = m_caseless ? lower(bytes[start]) : bytes[start];
        if (c != first) {
            continue;
        }
        if (lead > budget) {
            return {};
        }
        budget -= lead;
        if (!equalAt(start, m_lead)) {
            continue;
        }
        std::size_t end = start + lead;
        while (end < size && inClass(bytes[end])) {
            ++end;
        }
        const std::size_t seen = end - start - lead + tail;
        if (seen > budget) {
            return {};
        }
        budget -= seen;
        if (end == start + lead) {
            continue;
        }
        if (tail > 0 && (size - end < tail || !equalAt(end, m_tail))) {
            continue;
        }
        return {true, true, line.substr(start + lead, end - start - lead)};
    }
    return {true, false, {}};
}
