#include "engine/logprocessbatch.h"

#include "engine/linesplitter.h"

#include <algorithm>
#include <functional>
#include <simdjson.h>

namespace {

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The end of `held` without a character that may still be incomplete: a read can stop in
// the middle of one, and its rest comes with the next read. A character that is in fact
// complete is only left out of the check, which its line then makes for itself.
const char *withoutLastCharacter(const char *begin, const char *end) {
    const char *last = end;
    for (int back = 0; back < 4 && last > begin; ++back) {
        --last;
        if (!isContinuation(*last)) {
            return static_cast<unsigned char>(*last) < 0x80 ? end : last;
        }
    }
    return end;
}

} // namespace

LogProcessBatch::LogProcessBatch(LogProcess::LineDecoder decode)
    : m_decode(std::move(decode)) {}

void LogProcessBatch::commit(LineSplitter &splitter, std::size_t bytes, bool keep) {
    const auto add = [this](std::string_view line) {
        this->add(line);
    };
    if (!keep || m_decode) {
        m_pendingUtf8 = 0;
        if (keep) {
            splitter.commit(bytes, add);
        } else {
            splitter.commit(bytes, [](std::string_view) {});
        }
        return;
    }
    const char *begin = splitter.data();
    const std::size_t length = splitter.pending() + bytes;
    const char *end = withoutLastCharacter(begin, begin + length);
    // What the last read found to be UTF-8 of the unfinished line it left is not checked
    // again, so a long line that comes in many reads is checked once, not once per read.
    const char *unchecked = begin + std::min(m_pendingUtf8, std::size_t(end - begin));
    const bool utf8 = simdjson::validate_utf8(unchecked, std::size_t(end - unchecked));
    m_pendingUtf8 = 0;
    if (utf8) {
        m_utf8Begin = begin;
        m_utf8End = end;
    }
    splitter.commit(bytes, add);
    m_utf8Begin = nullptr;
    m_utf8End = nullptr;
    // The splitter keeps the end of the buffer, moved to its front. When that begins on a
    // character, it is UTF-8 as far as this read found.
    const std::size_t kept = splitter.pending();
    const std::size_t keptFrom = length - kept;
    const auto valid = std::size_t(end - begin);
    if (utf8 && kept > 0 && valid > keptFrom && !isContinuation(splitter.data()[0])) {
        m_pendingUtf8 = valid - keptFrom;
    }
}

void LogProcessBatch::finish(LineSplitter &splitter, bool keep) {
    m_pendingUtf8 = 0;
    if (keep) {
        splitter.finish([this](std::string_view line) { add(line); });
    } else {
        splitter.finish([](std::string_view) {});
    }
}

LogProcessBatch::Texts LogProcessBatch::take() {
    Texts texts = std::move(m_texts);
    m_texts = Texts();
    // The next read mostly brings as much as this one: its room is made at once, not by
    // doubling from nothing a dozen times. At most one read's worth.
    m_texts.bytes.reserve(texts.bytes.size());
    m_texts.ends.reserve(texts.ends.size());
    return texts;
}

void LogProcessBatch::add(std::string_view line) {
    std::string &bytes = m_texts.bytes;
    if (m_decode) {
        const std::size_t start = bytes.size();
        if (m_decode(line, bytes)) {
            m_texts.ends.push_back(bytes.size());
        } else {
            bytes.resize(start);
        }
        return;
    }
    if (knownUtf8(line)) {
        bytes.append(line);
    } else {
        LogProcess::appendText(line, bytes);
    }
    m_texts.ends.push_back(bytes.size());
}

bool LogProcessBatch::knownUtf8(std::string_view line) const {
    if (m_utf8Begin == nullptr || line.empty()) {
        return false;
    }
    const char *begin = line.data();
    const char *end = begin + line.size();
    // std::less_equal: defined for any two pointers, also when no read is being committed.
    const std::less_equal<const char *> atOrBefore;
    return atOrBefore(m_utf8Begin, begin) && atOrBefore(end, m_utf8End) &&
           !isContinuation(*begin) && (end == m_utf8End || !isContinuation(*end));
}
