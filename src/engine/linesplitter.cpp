#include "engine/linesplitter.h"

#include "platform/diagnostics.h"

#include <algorithm>
#include <cstring>

namespace {

// Ordinary reads (a quarter of a MiB at most) never grow the buffer beyond this.
constexpr std::size_t kShrinkAbove = 1024 * 1024;

} // namespace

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
    // A long line grew the buffer far beyond what ordinary reads need; give that back once
    // the line is gone rather than keeping it for the life of the source.
    if (m_buffer.size() > kShrinkAbove && rest + kPadding <= kShrinkAbove / 4) {
        std::vector<char> smaller(rest + kPadding);
        std::memcpy(smaller.data(), m_buffer.data(), rest);
        m_buffer.swap(smaller);
    }
    // A terminator is at most three bytes long, so the last two kept bytes may be the first
    // part of one; everything before them is known to hold none.
    m_scanned = rest > 2 ? rest - 2 : 0;
}

void LineSplitter::reportCut() {
    ++m_cutLines;
    Diagnostics::print(QStringLiteral("a line longer than %1 bytes was cut; its rest up to the "
                                      "line end was dropped")
                           .arg(m_maximumLine));
}
