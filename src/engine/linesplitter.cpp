#include "engine/linesplitter.h"

#include <algorithm>
#include <cstring>

char *LineSplitter::prepare(std::size_t bytes) {
    const std::size_t needed = m_length + bytes + kPadding;
    if (m_buffer.size() < needed) {
        m_buffer.resize(std::max(needed, m_buffer.size() * 2));
    }
    return m_buffer.data() + m_length;
}

void LineSplitter::keepFrom(std::size_t start) {
    const std::size_t rest = m_length - start;
    if (rest > 0 && start > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + start, rest);
    }
    m_length = rest;
    // A terminator is at most three bytes long, so the last two kept bytes may be the first
    // part of one; everything before them is known to hold none.
    m_scanned = rest > 2 ? rest - 2 : 0;
}
