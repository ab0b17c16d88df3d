#pragma once

#include "engine/linescanner.h"

#include <cstddef>
#include <string_view>
#include <vector>

/// Cuts a byte stream into lines at every line terminator (LF, VT, FF, CR, NEL, LS, PS) and
/// keeps an unfinished last line for the next read. Owned by one reader thread.
class LineSplitter final {
public:
    /// Readable bytes that always follow a line handed to a sink, so a JSON parser that reads
    /// a little past the end (simdjson) may be given the line in place.
    static constexpr std::size_t kPadding = 64;

    /// Room for at least `bytes` more bytes; write into it and then call commit().
    char *prepare(std::size_t bytes);

    /// Takes `bytes` written into the room from prepare() and calls `sink(std::string_view)`
    /// for every complete, non-empty line, in order. A line is valid only during its call.
    template <typename Sink>
    void commit(std::size_t bytes, Sink &&sink) {
        m_length += bytes;
        std::size_t start = 0;
        std::size_t pos = m_scanned;
        const char *data = m_buffer.data();
        while (pos < m_length) {
            pos = LineScanner::skipToTerminator(data, pos, m_length);
            if (pos >= m_length) {
                break;
            }
            const std::size_t width = LineScanner::terminatorAt(data, pos, m_length);
            if (width == 0) {
                ++pos;
                continue;
            }
            if (pos > start) {
                sink(std::string_view(data + start, pos - start));
            }
            pos += width;
            start = pos;
        }
        keepFrom(start);
    }

    /// Calls the sink with the unfinished last line, if there is one, and forgets it.
    template <typename Sink>
    void finish(Sink &&sink) {
        if (m_length > 0) {
            sink(std::string_view(m_buffer.data(), m_length));
        }
        m_length = 0;
        m_scanned = 0;
    }

    /// Bytes held back as the start of an unfinished line.
    std::size_t pending() const { return m_length; }

private:
    void keepFrom(std::size_t start);

    std::vector<char> m_buffer;
    std::size_t m_length = 0;
    std::size_t m_scanned = 0;
};
