#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

/// The one line-terminator scanner of the engine: LF, VT, FF, CR, NEL, LS and PS in UTF-8.
/// The log sources cut their byte streams with it and the window controller cuts each text
/// with it before matching. Plain functions, no state; any thread.
class LineScanner final {
public:
    LineScanner() = delete;

    /// The byte length of the terminator that starts at `pos`, or 0. A terminator whose bytes
    /// are not all there yet counts as none.
    static std::size_t terminatorAt(const char *data, std::size_t pos, std::size_t length) {
        const auto byte = static_cast<unsigned char>(data[pos]);
        if (byte >= 0x0A && byte <= 0x0D) {
            return 1;
        }
        if (byte == 0xC2) {
            return pos + 1 < length && static_cast<unsigned char>(data[pos + 1]) == 0x85 ? 2 : 0;
        }
        if (byte == 0xE2 && pos + 2 < length && static_cast<unsigned char>(data[pos + 1]) == 0x80) {
            const auto last = static_cast<unsigned char>(data[pos + 2]);
            return last == 0xA8 || last == 0xA9 ? 3 : 0;
        }
        return 0;
    }

    /// The first position at or after `pos` whose byte is a control character from 0x0A to
    /// 0x0D or not ASCII, or `length`. Log text is mostly plain ASCII, so this is the hot loop.
    [[gnu::always_inline]] static std::size_t skipPlain(const char *data, std::size_t pos,
                                                        std::size_t length) {
        return skip<true>(data, pos, length);
    }

    /// The first position at or after `pos` that may start a terminator, or `length`; for the
    /// rest of a line already known not to be ASCII.
    [[gnu::always_inline]] static std::size_t skipToTerminator(const char *data, std::size_t pos,
                                                               std::size_t length) {
        return skip<false>(data, pos, length);
    }

    /// Calls `line(std::string_view piece, bool ascii)` for each non-empty piece of `text`
    /// between terminators, in order; `ascii` tells that the piece holds no byte above 0x7F.
    template <typename Line>
    static void forEachLine(std::string_view text, Line &&line) {
        const char *data = text.data();
        const std::size_t size = text.size();
        std::size_t start = 0;
        std::size_t pos = 0;
        bool ascii = true;
        // One call of `line`, so that it is inlined: this runs for every line of every text.
        for (;;) {
            pos = ascii ? skipPlain(data, pos, size) : skipToTerminator(data, pos, size);
            std::size_t width = 0;
            if (pos < size) {
                width = terminatorAt(data, pos, size);
                if (width == 0) {
                    ascii = false;
                    ++pos;
                    continue;
                }
            }
            if (pos > start) {
                line(text.substr(start, pos - start), ascii);
            }
            if (pos >= size) {
                return;
            }
            pos += width;
            start = pos;
            ascii = true;
        }
    }

private:
    static bool isCandidate(unsigned char byte, bool anyHigh) {
        return (byte >= 0x0A && byte <= 0x0D) ||
               (anyHigh ? byte >= 0x80 : (byte == 0xC2 || byte == 0xE2));
    }

    template <bool AnyHigh>
    [[gnu::always_inline]] static std::size_t skip(const char *data, std::size_t pos,
                                                   std::size_t length) {
#ifdef __SSE2__
        while (pos + 16 <= length) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos));
            if (const int mask = candidates<AnyHigh>(v)) {
                return pos + std::size_t(__builtin_ctz(unsigned(mask)));
            }
            pos += 16;
        }
        // The last few bytes in one more load that overlaps what was scanned, rather than a
        // byte at a time: most lines end in such a rest.
        if (pos < length && length >= 16) {
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + length - 16));
            const auto seen = unsigned(candidates<AnyHigh>(v)) >> (pos - (length - 16));
            return seen != 0 ? pos + std::size_t(__builtin_ctz(seen)) : length;
        }
#endif
        // A short line, or a short rest without SSE: two loads that overlap in the middle.
        if constexpr (AnyHigh && std::endian::native == std::endian::little) {
            const std::size_t rest = length - pos;
            if (rest >= 8 && rest <= 16) {
                return inWords<std::uint64_t>(data, pos, length);
            }
            if (rest >= 4 && rest < 8) {
                return inWords<std::uint32_t>(data, pos, length);
            }
        }
        while (pos < length && !isCandidate(static_cast<unsigned char>(data[pos]), AnyHigh)) {
            ++pos;
        }
        return pos;
    }

    // The high bit of each byte of `word` that is a control character from 0x0A to 0x0D or
    // not ASCII. Exact for every byte: the sums of the low seven bits never carry over.
    template <typename Word>
    static Word plainCandidates(Word word) {
        constexpr Word ones = Word(~Word(0)) / 0xFF;
        const Word low = word & (ones * 0x7F);
        const Word control = (ones * (0x7F + 0x0E) - low) & ~word & (low + ones * (0x7F - 0x09));
        return (word | control) & (ones * 0x80);
    }

    // skipPlain() over the one to two words from `pos` to `length`, in a word at each end;
    // the first byte in memory is the lowest of a word.
    template <typename Word>
    static std::size_t inWords(const char *data, std::size_t pos, std::size_t length) {
        Word word;
        std::memcpy(&word, data + pos, sizeof word);
        if (const Word seen = plainCandidates(word)) {
            return pos + std::size_t(__builtin_ctzll(seen)) / 8;
        }
        // Overlaps the first word, whose bytes are known to be no candidates.
        std::memcpy(&word, data + length - sizeof word, sizeof word);
        if (const Word seen = plainCandidates(word)) {
            return length - sizeof word + std::size_t(__builtin_ctzll(seen)) / 8;
        }
        return length;
    }

#ifdef __SSE2__
    template <bool AnyHigh>
    static int candidates(__m128i v) {
        const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(3)), offset);
        if constexpr (AnyHigh) {
            // The high bit of each byte: every byte above 0x7F is a candidate as well.
            return _mm_movemask_epi8(_mm_or_si128(control, v));
        } else {
            const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xC2))),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xE2))));
            return _mm_movemask_epi8(_mm_or_si128(control, lead));
        }
    }
#endif
};
