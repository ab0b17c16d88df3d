#pragma once

#include <cstddef>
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
    static std::size_t skipPlain(const char *data, std::size_t pos, std::size_t length) {
        return skip<true>(data, pos, length);
    }

    /// The first position at or after `pos` that may start a terminator, or `length`; for the
    /// rest of a line already known not to be ASCII.
    static std::size_t skipToTerminator(const char *data, std::size_t pos, std::size_t length) {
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
        while ((pos = ascii ? skipPlain(data, pos, size) : skipToTerminator(data, pos, size)) <
               size) {
            const std::size_t width = terminatorAt(data, pos, size);
            if (width == 0) {
                ascii = false;
                ++pos;
                continue;
            }
            if (pos > start) {
                line(text.substr(start, pos - start), ascii);
            }
            pos += width;
            start = pos;
            ascii = true;
        }
        if (start < size) {
            line(text.substr(start), ascii);
        }
    }

private:
    static bool isCandidate(unsigned char byte, bool anyHigh) {
        return (byte >= 0x0A && byte <= 0x0D) ||
               (anyHigh ? byte >= 0x80 : (byte == 0xC2 || byte == 0xE2));
    }

    template <bool AnyHigh>
    static std::size_t skip(const char *data, std::size_t pos, std::size_t length) {
#ifdef __SSE2__
        while (pos + 16 <= length) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos));
            if (const int mask = candidates<AnyHigh>(v)) {
                return pos + std::size_t(__builtin_ctz(unsigned(mask)));
            }
            pos += 16;
        }
#endif
        while (pos < length && !isCandidate(static_cast<unsigned char>(data[pos]), AnyHigh)) {
            ++pos;
        }
        return pos;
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
