#include "engine/literalfilter.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isQuantifier(char c) {
    return c == '*' || c == '+' || c == '?' || c == '{';
}

bool isSyntax(char c) {
    return std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos;
}

bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An alternative anywhere may do without a literal; "(?" may switch caselessness or the
// reading of blanks, or look behind; "(*" sets options; quoting hides syntax.
bool isReadable(std::string_view text) {
    for (const std::string_view refused : {"|", "(?", "(*", "\\Q"}) {
        if (text.find(refused) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string LiteralFilter::requiredCharacters(const QString &pattern) {
    const QByteArray utf8 = pattern.toUtf8();
    const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
    if (!isReadable(text)) {
        return {};
    }
    std::string required;
    int depth = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        char plain = 0;
        std::size_t width = 1;
        if (c == '\\') {
            if (pos + 1 >= text.size()) {
                return {};
            }
            const char escaped = text[pos + 1];
            if (!isAsciiAlphanumeric(escaped) && escaped > 0x20 && escaped < 0x7F) {
                plain = escaped;
            }
            width = 2;
        } else if (c == '[') {
            // A class stands for one character of many: passed over to its end.
            std::size_t end = pos + 1;
            if (end < text.size() && text[end] == '^') {
                ++end;
            }
            if (end < text.size() && text[end] == ']') {
                ++end;
            }
            while (end < text.size() && text[end] != ']') {
                end += text[end] == '\\' ? 2 : 1;
            }
            if (end >= text.size()) {
                return {};
            }
            width = end + 1 - pos;
        } else if (c == '{' && text.find('}', pos) != std::string_view::npos) {
            // A repeat count, or braces PCRE2 reads as such: none of it is a character.
            width = text.find('}', pos) + 1 - pos;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) {
                return {};
            }
        } else if (!isSyntax(c) && c >= 0x20 && c < 0x7F) {
            plain = c;
        }
        const bool optional = pos + width < text.size() && text[pos + width] != '+' &&
                              isQuantifier(text[pos + width]);
        if (plain != 0 && depth == 0 && !optional && required.find(plain) == std::string::npos) {
            required += plain;
        }
        pos += width;
    }
    return depth == 0 ? required : std::string();
}

std::string LiteralFilter::leadingLiteral(const QString &pattern) {
    const QByteArray utf8 = pattern.toUtf8();
    const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
    if (!isReadable(text)) {
        return {};
    }
    std::string literal;
    std::size_t pos = text.starts_with('^') ? 1 : 0;
    while (pos < text.size()) {
        const char c = text[pos];
        char plain = 0;
        std::size_t width = 1;
        if (c == '\\') {
            // Only an escaped punctuation character stands for itself; "\s", "\x41" or "\K" end
            // the literal.
            if (pos + 1 >= text.size()) {
                break;
            }
            const char escaped = text[pos + 1];
            if (isAsciiAlphanumeric(escaped) || escaped < 0x21 || escaped > 0x7E) {
                break;
            }
            plain = escaped;
            width = 2;
        } else if (isSyntax(c) || c < 0x20 || c > 0x7E) {
            break;
        } else {
            plain = c;
        }
        if (pos + width < text.size() && isQuantifier(text[pos + width])) {
            break;
        }
        literal += plain;
        pos += width;
    }
    return literal.size() >= 2 ? literal : std::string();
}

void LiteralFilter::add(const std::string &written, int slot) {
    std::string literal = written;
    for (char &c : literal) {
        c = char(kFold[static_cast<unsigned char>(c)]);
    }
    const auto pair = std::uint16_t(unsigned(static_cast<unsigned char>(literal[0])) |
                                    unsigned(static_cast<unsigned char>(literal[1])) << 8);
    set(m_pairs, pair);
    if (literal.size() == 2) {
        set(m_shortPairs, pair);
    } else {
        set(m_triples, triple(pair, static_cast<unsigned char>(literal[2])));
    }
    const auto at = std::upper_bound(m_pairsOfEntries.begin(), m_pairsOfEntries.end(), pair);
    const auto index = at - m_pairsOfEntries.begin();
    m_pairsOfEntries.insert(at, pair);
    m_entries.insert(m_entries.begin() + index, Entry{slot, literal.substr(2)});
    m_ranges.clear();
    for (std::size_t i = 0; i < m_pairsOfEntries.size(); ++i) {
        if (m_ranges.empty() || m_ranges.back().pair != m_pairsOfEntries[i]) {
            PairRange range;
            range.pair = m_pairsOfEntries[i];
            range.low.fill(static_cast<unsigned char>(range.pair & 0xFF));
            range.high.fill(static_cast<unsigned char>(range.pair >> 8));
            range.first = std::uint32_t(i);
            m_ranges.push_back(range);
        }
        m_ranges.back().last = std::uint32_t(i + 1);
    }
}

void LiteralFilter::entriesAt(std::string_view line, std::size_t at, std::size_t first,
                              std::size_t last, std::vector<int> &found) const {
    const std::size_t after = at + 2;
    for (std::size_t i = first; i < last; ++i) {
        const std::string &rest = m_entries[i].rest;
        if (line.size() - after < rest.size()) {
            continue;
        }
        std::size_t k = 0;
        while (k < rest.size() && kFold[static_cast<unsigned char>(line[after + k])] ==
                                      static_cast<unsigned char>(rest[k])) {
            ++k;
        }
        if (k == rest.size()) {
            found.push_back(m_entries[i].slot);
        }
    }
}

#ifdef __SSE2__
namespace {

// A–Z to a–z, as kFold does, sixteen bytes at a time: the capitals are the bytes that,
// moved up by 128 - 'A', fall in the lowest 26 of the signed range.
__m128i folded(__m128i bytes) {
    const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(char(0x80 - 'A')));
    const __m128i capital = _mm_cmplt_epi8(moved, _mm_set1_epi8(char(-128 + 26)));
    return _mm_or_si128(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
}

} // namespace

void LiteralFilter::scanPairs(std::string_view line, std::vector<int> &found) const {
    const char *data = line.data();
    const std::size_t size = line.size();
    // A pair begins at every position but the last.
    const std::size_t positions = size - 1;
    for (std::size_t base = 0; base < positions; base += 16) {
        __m128i first;
        __m128i second;
        if (base + 17 <= size) {
            first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + base));
            second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + base + 1));
        } else {
            // The end of the line, in room that may be read whole; a zero byte begins no pair.
            alignas(16) char rest[33] = {};
            std::memcpy(rest, data + base, size - base);
            first = _mm_load_si128(reinterpret_cast<const __m128i *>(rest));
            second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rest + 1));
        }
        first = folded(first);
        second = folded(second);
        const std::size_t here = std::min<std::size_t>(16, positions - base);
        const unsigned inLine = here == 16 ? 0xFFFFU : (1U << here) - 1;
        for (const PairRange &range : m_ranges) {
            const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i *>(range.low.data()));
            const __m128i high =
                _mm_load_si128(reinterpret_cast<const __m128i *>(range.high.data()));
            unsigned at = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, low),
                                                                   _mm_cmpeq_epi8(second, high)))) &
                          inLine;
            while (at != 0) {
                entriesAt(line, base + std::size_t(__builtin_ctz(at)), range.first, range.last,
                          found);
                at &= at - 1;
            }
        }
    }
}
#endif

void LiteralFilter::candidatesAt(std::string_view line, std::size_t at, unsigned pair,
                                 std::vector<int> &found) const {
    const auto first =
        std::lower_bound(m_pairsOfEntries.begin(), m_pairsOfEntries.end(), std::uint16_t(pair));
    const auto last = std::upper_bound(first, m_pairsOfEntries.end(), std::uint16_t(pair));
    entriesAt(line, at, std::size_t(first - m_pairsOfEntries.begin()),
              std::size_t(last - m_pairsOfEntries.begin()), found);
}
