#pragma once

#include "engine/logprocess.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class LineSplitter;

/// The texts that a log source's reader makes of one read, end to end in one UTF-8 buffer:
/// two allocations per read rather than one per line, and no QString unless the receiver asks
/// for one. Filled on the reader thread, then handed to the GUI thread whole.
class LogProcessBatch final {
public:
    /// The texts of one read, in order: text i ends at ends[i], and the next begins there.
    struct Texts {
        std::string bytes;
        std::vector<std::size_t> ends;
        bool empty() const { return ends.empty(); }
    };

    /// `decode` turns one line into its text. Without one a line is its own text, as
    /// LogProcess::appendText makes it: the bytes when they are UTF-8, the placeholder of
    /// LogProcess::decodeText when they are not.
    explicit LogProcessBatch(LogProcess::LineDecoder decode = {});

    /// Takes `bytes` just read into the splitter's room and adds the text of every line they
    /// complete; with `keep` false the lines are dropped. Without a decoder the splitter's
    /// buffer is checked as UTF-8 once for the read, so only lines of a read that holds bad
    /// bytes are checked one by one.
    void commit(LineSplitter &splitter, std::size_t bytes, bool keep = true);
    /// At the end of the stream: adds the unfinished last line, if there is one (and `keep`).
    void finish(LineSplitter &splitter, bool keep = true);

    bool empty() const { return m_texts.empty(); }
    /// The texts added so far; the batch is empty again afterwards.
    Texts take();

private:
    void add(std::string_view line);
    /// Whether `line` lies in the part of the buffer found to be UTF-8 and begins and ends
    /// on the boundaries of characters, which makes it UTF-8 too.
    bool knownUtf8(std::string_view line) const;

    LogProcess::LineDecoder m_decode;
    Texts m_texts;
    // The part of the splitter's buffer known to be UTF-8 during commit(); empty otherwise,
    // since the splitter moves what it keeps once the read's lines are out.
    const char *m_utf8Begin = nullptr;
    const char *m_utf8End = nullptr;
    // How many bytes at the front of the splitter's buffer (the unfinished line it kept from
    // the last read) are known to be UTF-8 and end on a character boundary.
    std::size_t m_pendingUtf8 = 0;
};
