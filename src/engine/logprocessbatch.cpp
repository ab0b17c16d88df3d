#include "engine/logprocessbatch.h"

#include "engine/linesplitter.h"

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

void LogProcessBatch::commit(LineSplitter &splitter, std::size_t bytes) {
    const auto add = [this](std::string_view line) {
        this->add(line);
    };
    if (m_decode) {
        splitter.commit(bytes, add);
        return;
    }
    const char *begin = splitter.data();
    const char *end = withoutLastCharacter(begin, begin + splitter.pending() + bytes);
    if (simdjson::validate_utf8(begin, std::size_t(end - begin))) {
        m_utf8Begin = begin;
        m_utf8End = end;
    }
    splitter.commit(bytes, add);
    m_utf8Begin = nullptr;
    m_utf8End = nullptr;
}

void LogProcessBatch::finish(LineSplitter &splitter) {
    splitter.finish([this](std::string_view line) { add(line); });
}

LogProcessBatch::Texts LogProcessBatch::take() {
    Texts texts = std::move(m_texts);
    m_texts = Texts();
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
