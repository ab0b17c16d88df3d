#include "engine/literalfilter.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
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
            plain = escapedCharacter(text[pos + 1]);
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
    std::string literal = literalAt(text, text.starts_with('^') ? 1 : 0);
    return literal.size() >= 2 ? literal : std::string();
}

std::string LiteralFilter::literalAt(std::string_view text, std::size_t pos, std::size_t *end) {
    std::string literal;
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
            plain = escapedCharacter(text[pos + 1]);
            if (plain == 0) {
                break;
            }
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
    if (end) {
        *end = pos;
    }
    return literal;
}

bool LiteralFilter::isReadable(std::string_view pattern) {
    // An alternative anywhere may do without a literal; "(?" may switch caselessness or the
    // reading of blanks, or look behind; "(*" sets options; quoting hides syntax.
    for (const std::string_view refused : {"|", "(?", "(*", "\\Q"}) {
        if (pattern.find(refused) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

char LiteralFilter::escapedCharacter(char escaped) {
    return !isAsciiAlphanumeric(escaped) && escaped > 0x20 && escaped < 0x7F ? escaped : 0;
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
            m_ranges.push_back({m_pairsOfEntries[i], std::uint32_t(i), std::uint32_t(i)});
        }
        m_ranges.back().last = std::uint32_t(i + 1);
    }
    m_nibbles = {};
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        const auto bucket = static_cast<unsigned char>(1U << (i % 8));
        for (std::size_t k = 0; k < 2; ++k) {
            const unsigned byte = (m_ranges[i].pair >> (8 * k)) & 0xFFU;
            m_nibbles.low[k][byte & 0x0FU] |= bucket;
            m_nibbles.high[k][byte >> 4] |= bucket;
        }
    }
#ifdef __SSE2__
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    m_shuffles = shuffles;
#endif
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

// Calls `block(first, second, base, wanted)` for the positions of `line` (at least two bytes)
// sixteen at a time: `first` holds the bytes from `base` on, `second` those from `base + 1`,
// `wanted` has a bit for each position of the block that begins a pair not seen yet. Inlined
// into the scan, so that its block, which needs a byte shuffle, is compiled with one.
template <typename Block>
[[gnu::always_inline]] inline void forEachBlock(std::string_view line, Block &block) {
    const char *data = line.data();
    const std::size_t size = line.size();
    if (size < 2) {
        return;
    }
    // A pair begins at every position but the last.
    const std::size_t positions = size - 1;
    if (size <= 16) {
        // Read in words that stay inside the line (a copy to the stack would cost a stalled
        // load): the bytes past its end are zero, and a zero byte begins no pair.
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        if (size >= 8) {
            std::memcpy(&low, data, 8);
            if (size > 8) {
                std::memcpy(&high, data + size - 8, 8);
                high >>= 8 * (16 - size);
            }
        } else if (size >= 4) {
            std::uint32_t head = 0;
            std::uint32_t tail = 0;
            std::memcpy(&head, data, 4);
            std::memcpy(&tail, data + size - 4, 4);
            // The bytes both words hold are the same, so they may overlap.
            low = head | std::uint64_t(tail) << (8 * (size - 4));
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                low |= std::uint64_t(static_cast<unsigned char>(data[i])) << (8 * i);
            }
        }
        const __m128i first =
            _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
        block(first, _mm_srli_si128(first, 1), 0, (1U << positions) - 1);
        return;
    }
    std::size_t base = 0;
    for (; base + 17 <= size; base += 16) {
        block(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + base)),
              _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + base + 1)), base, 0xFFFFU);
    }
    if (base < positions) {
        // The last positions in one more block that ends with the line and overlaps the one
        // before; only the positions not seen yet count.
        const std::size_t start = size - 17;
        block(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + start)),
              _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + start + 1)), start,
              0xFFFFU & ~((1U << (base - start)) - 1));
    }
}

// Entry n of the sixteen in `table` for each byte n of `index`.
[[gnu::target("ssse3")]] inline __m128i lookup(const std::array<unsigned char, 16> &table,
                                               __m128i index) {
    return _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(table.data())), index);
}

} // namespace

// Every position looked up in the nibble tables of both bytes at once: a position whose
// four lookups share a bucket may begin one of its pairs, which is then compared whole.
struct LiteralFilter::ShuffledBlock {
    const LiteralFilter &filter;
    std::string_view line;
    std::vector<int> &found;

    [[gnu::target("ssse3")]] void operator()(__m128i first, __m128i second, std::size_t base,
                                             unsigned wanted) const {
        const Nibbles &tables = filter.m_nibbles;
        const __m128i nibble = _mm_set1_epi8(0x0F);
        __m128i buckets = _mm_set1_epi8(char(0xFF));
        int k = 0;
        for (__m128i bytes : {folded(first), folded(second)}) {
            buckets = _mm_and_si128(buckets, lookup(tables.low[k], _mm_and_si128(bytes, nibble)));
            buckets = _mm_and_si128(
                buckets, lookup(tables.high[k], _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble)));
            ++k;
        }
        unsigned at =
            ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(buckets, _mm_setzero_si128()))) & wanted;
        if (at == 0) {
            return;
        }
        alignas(16) std::array<unsigned char, 16> ofPosition{};
        _mm_store_si128(reinterpret_cast<__m128i *>(ofPosition.data()), buckets);
        while (at != 0) {
            const auto i = unsigned(__builtin_ctz(at));
            at &= at - 1;
            const std::size_t position = base + i;
            const unsigned pair = kFold[static_cast<unsigned char>(line[position])] |
                                  unsigned(kFold[static_cast<unsigned char>(line[position + 1])])
                                      << 8;
            for (unsigned each = ofPosition[i]; each != 0; each &= each - 1) {
                for (auto r = std::size_t(__builtin_ctz(each)); r < filter.m_ranges.size();
                     r += 8) {
                    const PairRange &range = filter.m_ranges[r];
                    if (range.pair == pair) {
                        filter.entriesAt(line, position, range.first, range.last, found);
                    }
                }
            }
        }
    }
};

[[gnu::target("ssse3")]] void LiteralFilter::scanShuffled(std::string_view line,
                                                          std::vector<int> &found) const {
    ShuffledBlock block{*this, line, found};
    forEachBlock(line, block);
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
