#pragma once

#include "engine/linescanner.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

/// Cuts a byte stream into lines at every line terminator (LF, VT, FF, CR, NEL, LS, PS) and
/// keeps an unfinished last line for the next read. A line longer than the limit is cut: its
/// first part is delivered, the rest up to its terminator dropped, and one line on standard
/// error says so. Owned by one reader thread.
class LineSplitter final {
public:
    /// Readable bytes that always follow a line handed to a sink, so a JSON parser that reads
    /// a little past the end (simdjson) may be given the line in place.
    static constexpr std::size_t kPadding = 64;
    /// The longest line delivered whole. A followed file or a journal record without an end
    /// would otherwise grow the buffer until memory runs out.
    static constexpr std::size_t kMaximumLine = 1024 * 1024;

    /// `maximumLine` in bytes; tests make it small.
    explicit LineSplitter(std::size_t maximumLine = kMaximumLine)
        : m_maximumLine(maximumLine) {}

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
            if (m_dropping) {
                // The end of a line that was cut: its rest was dropped, and so is this part.
                m_dropping = false;
            } else if (pos - start > m_maximumLine) {
                sink(std::string_view(data + start, cutLength(data + start)));
                reportCut();
            } else if (pos > start) {
                sink(std::string_view(data + start, pos - start));
            }
            pos += width;
            start = pos;
        }
        if (!m_dropping && m_length - start > m_maximumLine) {
            sink(std::string_view(data + start, cutLength(data + start)));
            reportCut();
            m_dropping = true;
        }
        if (m_dropping) {
            // Only the last two bytes are kept: they may begin the terminator that ends it.
            start = std::max(start, m_length > 2 ? m_length - 2 : 0);
        }
        keepFrom(start);
    }

    /// Calls the sink with the unfinished last line, if there is one, and forgets it.
    template <typename Sink>
    void finish(Sink &&sink) {
        if (m_length > 0 && !m_dropping) {
            // commit() cuts a long unfinished line at once, so what is left here is short.
            sink(std::string_view(m_buffer.data(), m_length));
        }
        m_length = 0;
        m_scanned = 0;
        m_dropping = false;
    }

    /// Bytes held back as the start of an unfinished line.
    std::size_t pending() const { return m_length; }
    /// The buffer: the pending() bytes, then the room from prepare(). Moved by commit().
    const char *data() const { return m_buffer.data(); }
    /// Bytes the buffer holds on to; it shrinks again after a long line.
    std::size_t capacity() const { return m_buffer.capacity(); }
    /// How many lines were cut so far.
    std::size_t cutLines() const { return m_cutLines; }

private:
    void keepFrom(std::size_t start);
    void reportCut();

    /// The length of the part of a too-long line that is delivered: the limit, moved back to
    /// the start of a UTF-8 character so the part stays valid text.
    std::size_t cutLength(const char *line) const {
        std::size_t cut = m_maximumLine;
        for (int back = 0;
             back < 3 && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80;
             ++back) {
            --cut;
        }
        return cut;
    }

    std::vector<char> m_buffer;
    std::size_t m_length = 0;
    std::size_t m_scanned = 0;
    std::size_t m_maximumLine;
    /// Inside the dropped rest of a line that was cut.
    bool m_dropping = false;
    std::size_t m_cutLines = 0;
};
