#include "engine/regex.h"

#include "engine/literalrun.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <chrono>
#include <limits>
#include <pcre2.h>

struct Regex::Code {
    pcre2_code *code = nullptr;
    bool jit = false;
    int captures = 0;
    // Whether a long subject may be searched a stretch of start positions at a time, which
    // gives the same first match only when a search tries every start position in turn and
    // nothing in the pattern depends on where a search began.
    bool inStretches = false;
    // The pattern's shape when a plain line can be matched without PCRE2 (see LiteralRun).
    std::optional<LiteralRun> run;
    ~Code() { pcre2_code_free(code); }
};

namespace {

// Match data is per thread: matching is hot (every tile, every line) and the code object is
// shared between threads. The JIT's default 32 KiB stack gives up after about a thousand
// repetitions of a group (a long quoted value), so each thread gets a larger one; it is
// reserved, and only the part a match uses is ever touched. At about 24 bytes a repetition,
// the JIT then handles a value as long as the longest line (1 MiB), and the match limit cuts
// off runaway backtracking instead.
struct MatchData {
    pcre2_match_data *data = pcre2_match_data_create(64, nullptr);
    pcre2_jit_stack *jitStack = pcre2_jit_stack_create(32 * 1024, 32 * 1024 * 1024, nullptr);
    pcre2_match_context *context = [this] {
        pcre2_match_context *c = pcre2_match_context_create(nullptr);
        pcre2_jit_stack_assign(c, nullptr, jitStack);
        pcre2_set_depth_limit(c, Regex::kDepthLimit);
        pcre2_set_match_limit(c, Regex::kMatchLimit);
        return c;
    }();
    // Fixed for the life of the match data: read once rather than asked of PCRE2 per match.
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data);
    const uint32_t ovectorPairs = pcre2_get_ovector_count(data);
    // What the context holds now, so that a short line (most of them) sets nothing.
    uint32_t matchLimit = Regex::kMatchLimit;
    bool offsetLimited = false;

    void limitMatch(uint32_t limit) {
        if (limit != matchLimit) {
            matchLimit = limit;
            pcre2_set_match_limit(context, limit);
        }
    }
    void limitOffset(std::size_t last) {
        offsetLimited = true;
        pcre2_set_offset_limit(context, last);
    }
    void unlimitOffset() {
        if (offsetLimited) {
            offsetLimited = false;
            pcre2_set_offset_limit(context, PCRE2_UNSET);
        }
    }
    ~MatchData() {
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(jitStack);
        pcre2_match_data_free(data);
    }
};

// A plain pointer is read without the guard of a thread_local object; the object it points
// to is made on a thread's first match and freed with the thread.
thread_local MatchData *t_matchData = nullptr;

[[gnu::noinline]] MatchData &makeThreadMatchData() {
    thread_local MatchData md;
    t_matchData = &md;
    return md;
}

inline MatchData &threadMatchData() {
    MatchData *md = t_matchData;
    return md ? *md : makeThreadMatchData();
}

} // namespace

namespace {

// An anchored pattern, or one that tries only the starts of lines (a leading ".*"), is tried
// at few positions; "\G" asserts the position a search began at, and (*SKIP) and (*COMMIT)
// choose where the next attempt starts or that there is none. Read from the text with care
// to spare: a literal "\G" only costs the pattern its stretches.
bool mayGoInStretches(const pcre2_code *code, const QByteArray &pattern) {
    uint32_t options = 0;
    pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &options);
    uint32_t firstCodeType = 0;
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &firstCodeType);
    if ((options & PCRE2_ANCHORED) != 0 || firstCodeType == 2) {
        return false;
    }
    for (const char *text : {"\\G", "(*SKIP", "(*COMMIT"}) {
        if (pattern.contains(text)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view Regex::Match::view(int group) const {
    if (group < 0 || group >= int(groups.size()) || !groups[group].isSet()) {
        return {};
    }
    const auto &g = groups[group];
    return subject.substr(std::size_t(g.start), std::size_t(g.end - g.start));
}

std::optional<QString> Regex::Match::text(int group) const {
    if (group < 0 || group >= int(groups.size()) || !groups[group].isSet()) {
        return std::nullopt;
    }
    const auto v = view(group);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

Regex Regex::compile(const QString &pattern, CaseSensitivity cs) {
    Regex result;
    result.m_pattern = pattern;
    const QByteArray utf8 = result.m_pattern.toUtf8();
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT;
    if (cs == CaseSensitivity::Insensitive) {
        options |= PCRE2_CASELESS;
    }
    pcre2_compile_context *context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), PCRE2_SIZE(utf8.size()),
                      options, &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, sizeof buffer);
        result.m_error = QStringLiteral("%1 at offset %2")
                             .arg(QString::fromUtf8(reinterpret_cast<const char *>(buffer)))
                             .arg(errorOffset);
        return result;
    }
    auto compiled = std::make_shared<Code>();
    compiled->code = code;
    compiled->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    compiled->captures = int(captures);
    compiled->inStretches = mayGoInStretches(code, utf8);
    compiled->run = LiteralRun::of(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                   cs == CaseSensitivity::Insensitive);
    result.m_code = std::move(compiled);
    return result;
}

std::chrono::microseconds Regex::timeLimit(std::size_t length) {
    return kTimeLimit + kTimeLimitPerMiB * std::int64_t(length) / std::int64_t(1 << 20);
}

int Regex::captureCount() const {
    return m_code ? m_code->captures : 0;
}

namespace {

// The return code of one call of PCRE2, from the JIT when it can.
[[gnu::always_inline]] inline int matchOnce(const pcre2_code *code, bool jit,
                                            std::string_view subject, std::size_t offset,
                                            MatchData &thread) {
    const auto *data = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc =
        jit ? pcre2_jit_match(code, data, subject.size(), offset, 0, thread.data, thread.context)
            : pcre2_match(code, data, subject.size(), offset, 0, thread.data, thread.context);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        // Longer still: the interpreter keeps its backtracking on the heap, within the same
        // bounds. A line that matches must not be reported as one that does not.
        rc = pcre2_match(code, data, subject.size(), offset, PCRE2_NO_JIT, thread.data,
                         thread.context);
    }
    return rc;
}

using Clock = std::chrono::steady_clock;

// How many start positions the first stretch of a subject of `length` bytes takes: so many
// that a pattern whose every attempt runs to the end of the subject (the JIT counts little of
// that against the match limit) spends about a millisecond on it.
std::size_t firstStretch(std::size_t length) {
    constexpr std::size_t kBytesPerStretch = std::size_t(1) << 19;
    // Up to 724 bytes (the square root) the stretch covers the subject: no division for the
    // lines of every day.
    if (length <= 724) {
        return length + 1;
    }
    return std::max<std::size_t>(1, kBytesPerStretch / length);
}

// The next start position at or after `position` that begins a character.
std::size_t characterStart(std::string_view subject, std::size_t position) {
    while (position < subject.size() && (uint8_t(subject[position]) & 0xC0) == 0x80) {
        ++position;
    }
    return position;
}

// The long subject's search of matchWith(), a stretch of start positions at a time.
[[gnu::noinline]] int matchInStretches(const pcre2_code *code, bool jit, std::string_view subject,
                                       std::size_t offset, std::size_t stretch, MatchData &thread) {
    const std::size_t length = subject.size();
    const Clock::time_point began = Clock::now();
    const Clock::time_point deadline = began + Regex::timeLimit(length);
    Clock::time_point stretchBegan = began;
    std::size_t start = offset;
    for (;;) {
        const std::size_t last = std::min(length, start + stretch - 1);
        thread.limitOffset(last);
        const int rc = matchOnce(code, jit, subject, start, thread);
        const Clock::time_point now = Clock::now();
        if (rc == PCRE2_ERROR_MATCHLIMIT && stretch > 1 && now < deadline) {
            stretch /= 2;
            stretchBegan = now;
            continue;
        }
        if (rc != PCRE2_ERROR_NOMATCH || last >= length) {
            return rc;
        }
        if (now >= deadline) {
            return PCRE2_ERROR_MATCHLIMIT;
        }
        // The next stretch is as long as the time left allows at the cost per position seen
        // in this one, and at most 8 times longer, which bounds how far a stretch of cheap
        // positions can mislead. A stretch need not cost in proportion to its positions: the
        // JIT passes over the positions that a failed attempt has shown cannot start a match
        // ("(\d+)$" on a run of digits), so a long stretch may cost one attempt; an attempt
        // that reads to the end of the line every time is what this keeps within the limit.
        const std::size_t positions = last - start + 1;
        const auto took = std::max<Clock::duration>(Clock::duration(1), now - stretchBegan);
        const auto affordable =
            std::uint64_t((deadline - now).count()) * positions / std::uint64_t(took.count());
        stretch = std::clamp<std::uint64_t>(affordable, 1, std::uint64_t(stretch) * 8);
        stretchBegan = now;
        start = characterStart(subject, last + 1);
    }
}

// The return code of one search within the bounds (Regex::kMatchLimit and what follows it).
// A subject longer than the first stretch is searched a stretch of start positions at a time
// (the offset limit of PCRE2), so the clock can be read in between: the first match is the
// same, since the stretches are tried in order. A stretch that uses up the match limit is
// tried again in halves, down to a single start position.
[[gnu::always_inline]] inline int matchWith(const pcre2_code *code, bool jit, bool inStretches,
                                            std::string_view subject, std::size_t offset,
                                            MatchData &thread) {
    const std::size_t length = subject.size();
    thread.limitMatch(Regex::matchLimit(length));
    std::size_t stretch = firstStretch(length);
    if (!inStretches || length - offset < stretch) [[likely]] {
        thread.unlimitOffset();
        return matchOnce(code, jit, subject, offset, thread);
    }
    return matchInStretches(code, jit, subject, offset, stretch, thread);
}

bool isStopped(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

} // namespace

Regex::Found Regex::find(std::string_view subject, int group) const {
    Found found;
    if (!m_code) {
        return found;
    }
    if (m_code->run && group == 1) {
        if (const LiteralRun::Answer answer = m_code->run->find(subject); answer.answered) {
            found.matched = found.groupSet = answer.matched;
            found.group = answer.group;
            return found;
        }
    }
    MatchData &thread = threadMatchData();
    const int rc = matchWith(m_code->code, m_code->jit, m_code->inStretches, subject, 0, thread);
    if (rc < 0) {
        found.stopped = isStopped(rc);
        return found;
    }
    found.matched = true;
    if (group < 0 || group > m_code->captures || std::uint32_t(group) >= thread.ovectorPairs) {
        return found;
    }
    const PCRE2_SIZE *ovector = thread.ovector;
    if (ovector[2 * group] != PCRE2_UNSET) {
        found.groupSet = true;
        // Within the subject, as PCRE2 reports it: no check of the bounds again.
        found.group = std::string_view(subject.data() + ovector[2 * group],
                                       ovector[2 * group + 1] - ovector[2 * group]);
    }
    return found;
}

Regex::Search Regex::search(std::string_view subject, std::size_t offset) const {
    if (!m_code || offset > subject.size()) {
        return {};
    }
    MatchData &thread = threadMatchData();
    const int rc =
        matchWith(m_code->code, m_code->jit, m_code->inStretches, subject, offset, thread);
    if (isStopped(rc)) {
        return {std::nullopt, true};
    }
    if (rc < 0) {
        return {};
    }
    const PCRE2_SIZE *ovector = thread.ovector;
    const int pairs = std::min<int>(m_code->captures + 1, int(thread.ovectorPairs));
    Match m;
    m.subject = subject;
    m.groups.resize(std::size_t(pairs));
    for (int i = 0; i < pairs; ++i) {
        if (ovector[2 * i] != PCRE2_UNSET) {
            m.groups[std::size_t(i)] = {std::ptrdiff_t(ovector[2 * i]),
                                        std::ptrdiff_t(ovector[2 * i + 1])};
        }
    }
    return {std::move(m), false};
}

std::vector<Regex::Match> Regex::matchAll(std::string_view subject) const {
    std::vector<Match> all;
    std::size_t offset = 0;
    while (offset <= subject.size()) {
        auto m = match(subject, offset);
        if (!m) {
            break;
        }
        const auto &whole = m->groups[0];
        std::size_t next = std::size_t(whole.end);
        if (whole.end == whole.start) {
            // An empty match: step over one whole UTF-8 character to avoid looping forever.
            next = std::size_t(whole.end) + 1;
            while (next < subject.size() && (uint8_t(subject[next]) & 0xC0) == 0x80) {
                ++next;
            }
        }
        all.push_back(std::move(*m));
        offset = next;
    }
    return all;
}

std::optional<QString> Regex::firstCapture(std::string_view subject, int group) const {
    auto m = match(subject);
    if (!m) {
        return std::nullopt;
    }
    return m->text(group);
}

QString Regex::escape(QStringView text) {
    QString out;
    out.reserve(text.size() * 2);
    // Only what is special outside a character class: the pattern is stored and shown, so a
    // blank or "-" stays as the user wrote it. Line breaks and tabs become their escapes so
    // the stored text stays on one line.
    for (QChar c : text) {
        if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (c == u'\t') {
            out += u"\\t";
        } else {
            if (QStringView(u"\\^$.|?*+()[]{}").contains(c)) {
                out += u'\\';
            }
            out += c;
        }
    }
    return out;
}
