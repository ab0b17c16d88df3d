#include "engine/literalrun.h"

#include "engine/linescanner.h"
#include "engine/literalfilter.h"

namespace {

unsigned char lower(unsigned char c) {
    return LiteralFilter::kFold[c];
}

// Literals are kept as they are compared.
std::string folded(std::string characters, bool caseless) {
    if (caseless) {
        for (char &c : characters) {
            c = char(lower(static_cast<unsigned char>(c)));
        }
    }
    return characters;
}

using ByteSet = std::array<unsigned char, 128>;

void takeRange(ByteSet &set, char first, char last) {
    for (unsigned c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last);
         ++c) {
        set[c] = 1;
    }
}

// The escapes a class may hold: "\d" and "\s" as PCRE2 reads them on ASCII.
bool takeEscapedClass(ByteSet &set, char escaped) {
    if (escaped == 'd') {
        takeRange(set, '0', '9');
        return true;
    }
    if (escaped == 's') {
        for (const unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
            set[c] = 1;
        }
        return true;
    }
    return false;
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

// Reads one class at `pos` ("\d", "\s", the dot or a bracketed class) into `set`, as it takes
// bytes with case; false for anything else.
bool readSet(std::string_view pattern, std::size_t &pos, ByteSet &set) {
    if (pos >= pattern.size()) {
        return false;
    }
    if (pattern[pos] == '\\') {
        if (pos + 1 < pattern.size() && takeEscapedClass(set, pattern[pos + 1])) {
            pos += 2;
            return true;
        }
        return false;
    }
    if (pattern[pos] == '.') {
        // With any newline convention the dot takes every character but the terminators.
        set.fill(1);
        for (const unsigned char c : {'\n', '\v', '\f', '\r'}) {
            set[c] = 0;
        }
        ++pos;
        return true;
    }
    if (pattern[pos] != '[') {
        return false;
    }
    ++pos;
    bool negated = false;
    if (pos < pattern.size() && pattern[pos] == '^') {
        negated = true;
        ++pos;
    }
    // A "]" first stands for itself in PCRE2; not read.
    if (pos >= pattern.size() || pattern[pos] == ']') {
        return false;
    }
    ByteSet taken{};
    while (pos < pattern.size() && pattern[pos] != ']') {
        if (pattern[pos] == '\\' && pos + 1 < pattern.size() &&
            takeEscapedClass(taken, pattern[pos + 1])) {
            pos += 2;
            continue;
        }
        const char first = classCharacter(pattern, pos);
        if (first == 0 || pos >= pattern.size()) {
            return false;
        }
        char last = first;
        if (pattern[pos] == '-' && pos + 1 < pattern.size() && pattern[pos + 1] != ']') {
            ++pos;
            last = classCharacter(pattern, pos);
            if (last == 0 || last < first) {
                return false;
            }
        }
        takeRange(taken, first, last);
    }
    if (pos >= pattern.size()) {
        return false;
    }
    ++pos;
    for (std::size_t c = 0; c < set.size(); ++c) {
        set[c] = (taken[c] != 0) != negated ? 1 : 0;
    }
    return true;
}

// Without case a class takes both cases of each letter it takes.
void foldSet(ByteSet &set) {
    for (unsigned char c = 'a'; c <= 'z'; ++c) {
        const auto upper = static_cast<unsigned char>(c & ~0x20U);
        set[c] = set[upper] = (set[c] | set[upper]);
    }
}

} // namespace

struct LiteralRun::Search {
    std::string_view line;
    // Steps left: a line that makes the search read the same bytes over and over is left to
    // PCRE2, which bounds the work and says when it stopped.
    std::size_t budget = 0;
    std::size_t groupBegin = 0;
    std::size_t groupEnd = 0;
    unsigned char at(std::size_t i) const { return static_cast<unsigned char>(line[i]); }
};

std::optional<LiteralRun> LiteralRun::of(std::string_view pattern, bool caseless) {
    if (!LiteralFilter::isReadable(pattern)) {
        return std::nullopt;
    }
    LiteralRun run;
    run.m_caseless = caseless;
    const auto addCharacters = [&run, caseless](const std::string &characters) {
        Piece piece;
        piece.characters = folded(characters, caseless);
        run.m_pieces.push_back(std::move(piece));
    };
    std::size_t pos = 0;
    // A character first, which the search looks for.
    const std::string lead = LiteralFilter::literalAt(pattern, 0, &pos);
    if (lead.empty()) {
        return std::nullopt;
    }
    addCharacters(lead);
    while (pos < pattern.size() && pattern[pos] != '(') {
        Piece piece;
        if (readSet(pattern, pos, piece.set)) {
            if (pos >= pattern.size() || (pattern[pos] != '*' && pattern[pos] != '+')) {
                return std::nullopt;
            }
            piece.repeated = true;
            piece.least = pattern[pos] == '+' ? 1 : 0;
            ++pos;
            // "*?" and "*+" say more than a plain repeat.
            if (pos < pattern.size() &&
                (pattern[pos] == '?' || pattern[pos] == '+' || pattern[pos] == '*')) {
                return std::nullopt;
            }
            if (caseless) {
                foldSet(piece.set);
            }
            run.m_pieces.push_back(piece);
            continue;
        }
        std::size_t end = pos;
        const std::string characters = LiteralFilter::literalAt(pattern, pos, &end);
        if (characters.empty()) {
            return std::nullopt;
        }
        addCharacters(characters);
        pos = end;
    }
    if (pos >= pattern.size()) {
        return std::nullopt;
    }
    ++pos;
    if (!readSet(pattern, pos, run.m_group) || !pattern.substr(pos).starts_with("+)")) {
        return std::nullopt;
    }
    pos += 2;
    if (caseless) {
        foldSet(run.m_group);
    }
    std::size_t end = 0;
    run.m_tail = folded(LiteralFilter::literalAt(pattern, pos, &end), caseless);
    if (end != pattern.size()) {
        return std::nullopt;
    }
    return run;
}

LiteralRun::Answer LiteralRun::find(std::string_view line) const {
    // A plain line: ASCII, and no line terminator, as the matcher's filters take them.
    if (line.size() > kLongestLine ||
        LineScanner::skipPlain(line.data(), 0, line.size()) != line.size()) {
        return {};
    }
    const std::string &lead = m_pieces.front().characters;
    if (lead.size() > line.size()) {
        return {true, false, {}};
    }
    Search search{line, 8 * line.size() + 64};
    // The first character in either case, looked for without folding each byte.
    const auto first = static_cast<unsigned char>(lead[0]);
    const unsigned char other = m_caseless && first >= 'a' && first <= 'z'
                                    ? static_cast<unsigned char>(first & ~0x20U)
                                    : first;
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    for (std::size_t start = 0; start + lead.size() <= line.size(); ++start) {
        if (bytes[start] != first && bytes[start] != other) {
            continue;
        }
        if (lead.size() > search.budget) {
            return {};
        }
        search.budget -= lead.size();
        if (!holdsAt(line, start, lead)) {
            continue;
        }
        // Most patterns have nothing between their literal and the group.
        const Outcome outcome = m_pieces.size() == 1 ? matchGroup(start + lead.size(), search)
                                                     : matchFrom(1, start + lead.size(), search);
        switch (outcome) {
        case Outcome::yes:
            return {true, true,
                    line.substr(search.groupBegin, search.groupEnd - search.groupBegin)};
        case Outcome::tooCostly:
            return {};
        case Outcome::no:
            break;
        }
    }
    return {true, false, {}};
}

LiteralRun::Outcome LiteralRun::matchFrom(std::size_t index, std::size_t at, Search &search) const {
    if (search.budget == 0) {
        return Outcome::tooCostly;
    }
    --search.budget;
    if (index == m_pieces.size()) {
        return matchGroup(at, search);
    }
    const Piece &piece = m_pieces[index];
    const std::size_t size = search.line.size();
    if (!piece.repeated) {
        return holdsAt(search.line, at, piece.characters)
                   ? matchFrom(index + 1, at + piece.characters.size(), search)
                   : Outcome::no;
    }
    // As long as it can be, then shorter, one character at a time, as the rest needs.
    std::size_t end = at;
    while (end < size && piece.set[search.at(end)] != 0) {
        ++end;
    }
    if (end - at > search.budget) {
        return Outcome::tooCostly;
    }
    search.budget -= end - at;
    for (std::size_t length = end - at + 1; length-- > piece.least;) {
        if (const Outcome outcome = matchFrom(index + 1, at + length, search);
            outcome != Outcome::no) {
            return outcome;
        }
    }
    return Outcome::no;
}

LiteralRun::Outcome LiteralRun::matchGroup(std::size_t at, Search &search) const {
    const std::size_t size = search.line.size();
    std::size_t end = at;
    while (end < size && m_group[search.at(end)] != 0) {
        ++end;
    }
    if (end - at > search.budget) {
        return Outcome::tooCostly;
    }
    search.budget -= end - at;
    for (std::size_t stop = end; stop > at; --stop) {
        if (search.budget == 0) {
            return Outcome::tooCostly;
        }
        --search.budget;
        if (holdsAt(search.line, stop, m_tail)) {
            search.groupBegin = at;
            search.groupEnd = stop;
            return Outcome::yes;
        }
    }
    return Outcome::no;
}

bool LiteralRun::holdsAt(std::string_view line, std::size_t at,
                         const std::string &characters) const {
    if (line.size() - at < characters.size()) {
        return false;
    }
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const auto c = static_cast<unsigned char>(line[at + k]);
        if ((m_caseless ? lower(c) : c) != static_cast<unsigned char>(characters[k])) {
            return false;
        }
    }
    return true;
}
