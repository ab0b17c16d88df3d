#include "engine/tilematcher.h"

#include "engine/linescanner.h"
#include "engine/tilerow.h"
#include "platform/mainqueue.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>

namespace {

// A text of very many lines does not keep the room of its values.
constexpr std::size_t kKeptCaptures = 4096;

// Wakes waitForPrefilter(); one for all matchers, since builds are rare.
std::condition_variable &buildFinished() {
    static std::condition_variable finished;
    return finished;
}

// Stable: per tile the values stay in the order of their lines. A text brings few values,
// which an insertion sort puts in order without the buffer std::stable_sort allocates.
template <typename Iterator>
void sortBySlot(Iterator begin, Iterator end) {
    const auto bySlot = [](const auto &a, const auto &b) {
        return a.slot < b.slot;
    };
    if (end - begin > 32) {
        std::stable_sort(begin, end, bySlot);
        return;
    }
    for (Iterator i = begin + 1; i < end; ++i) {
        if (!bySlot(*i, *(i - 1))) {
            continue;
        }
        auto moving = std::move(*i);
        Iterator j = i;
        for (; j > begin && bySlot(moving, *(j - 1)); --j) {
            *j = std::move(*(j - 1));
        }
        *j = std::move(moving);
    }
}

// Up to this many characters that the patterns need are looked for in a long line at once.
constexpr std::size_t kFewRequired = 8;

// Tiles match without case: a letter of the pattern may stand for another in the line (and
// "k" for the Kelvin sign), and a blank is in most lines anyway.
char requiredCharacter(const QString &pattern) {
    const std::string required = LiteralFilter::requiredCharacters(pattern);
    char digit = 0;
    for (const char c : required) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c >= '0' && c <= '9') {
            digit = digit != 0 ? digit : c;
        } else if (!letter && c != ' ') {
            return c;
        }
    }
    return digit;
}

} // namespace

TileMatcher::TileMatcher(QObject *parent)
    : QObject(parent) {}

TileMatcher::~TileMatcher() = default;

void TileMatcher::setRows(const QList<TileRow *> &rows) {
    m_rows.clear();
    for (TileRow *row : rows) {
        m_rows.append(row);
    }
    invalidate();
}

void TileMatcher::invalidate() {
    m_dirty = true;
}

void TileMatcher::setPrefilterUse(PrefilterUse use) {
    m_prefilterUse = use;
    invalidate();
}

bool TileMatcher::wantsFilterFrom(qsizetype patterns, int automaticFrom) const {
    switch (m_prefilterUse) {
    case PrefilterUse::never:
        return false;
    case PrefilterUse::always:
        return patterns > 0;
    case PrefilterUse::automatic:
        break;
    }
    return patterns >= automaticFrom;
}

bool TileMatcher::wantsLiteralFilter(qsizetype patterns) const {
    return wantsFilterFrom(patterns, kLiteralFilterFrom);
}

bool TileMatcher::wantsPrefilter(qsizetype patterns) const {
    return wantsFilterFrom(patterns, kPrefilterFrom);
}

void TileMatcher::waitForPrefilter() {
    // A build that finishes for an older grid starts the one for the current grid.
    table();
    while (m_build) {
        takeFinishedBuild(true);
        table();
    }
}

void TileMatcher::takeFinishedBuild(bool wait) {
    if (!m_build) {
        return;
    }
    std::shared_ptr<Prefilter> result;
    {
        std::unique_lock lock(m_build->mutex);
        if (wait) {
            buildFinished().wait(lock, [this] { return m_build->done; });
        } else if (!m_build->done) {
            return;
        }
        result = std::move(m_build->result);
    }
    m_build.reset();
    if (result) {
        m_prefilter = std::move(result);
        m_buildPatterns.clear();
    }
    // The slots are mapped onto the new database on the next text; a failed build keeps the
    // old one for the patterns it knows and is not tried again for the same patterns.
    invalidate();
}

void TileMatcher::rebuild() {
    m_dirty = false;
    for (const auto &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();

    auto table = std::make_unique<Table>();
    for (const auto &row : std::as_const(m_rows)) {
        if (!row) {
            continue;
        }
        m_connections.append(connect(row, &TileRow::tilesChanged, this, &TileMatcher::invalidate));
        for (const auto &tile : row->tiles()) {
            // A new pattern is compiled before this signal; a new kind may turn counting into
            // matching or back.
            m_connections.append(connect(tile.get(), &TileModel::regexInvalidChanged, this,
                                         &TileMatcher::invalidate));
            m_connections.append(
                connect(tile.get(), &TileModel::tileTypeChanged, this, &TileMatcher::invalidate));
            if (tile->tileType() == TileType::activity) {
                table->activity.push_back(tile);
            } else if (tile->matchesLines()) {
                table->patterns.push_back(
                    {tile, *tile->compiledRegex(), -1, requiredCharacter(tile->regex())});
            }
        }
    }

    // A pattern with a literal goes to the literal filter, and into the Hyperscan database by
    // its literal alone, which Hyperscan finds fast in a long line; the others go in whole.
    std::vector<bool> byLiteral(table->patterns.size(), false);
    std::vector<QString> keys(table->patterns.size());
    const bool literalFilter = wantsLiteralFilter(qsizetype(table->patterns.size()));
    QStringList patterns;
    for (std::size_t i = 0; i < table->patterns.size(); ++i) {
        const QString &pattern = table->patterns[i].regex.pattern();
        const std::string literal =
            literalFilter ? LiteralFilter::leadingLiteral(pattern) : std::string();
        if (!literal.empty()) {
            table->literals.add(literal, int(i));
            byLiteral[i] = true;
        }
        keys[i] = literal.empty() ? pattern : Regex::escape(QString::fromStdString(literal));
        if (!patterns.contains(keys[i])) {
            patterns.append(keys[i]);
        }
    }

    if (wantsPrefilter(patterns.size())) {
        // One build at a time: tiles added while one compiles (a grid filling from a backlog
        // adds one a text) wait for it and are compiled together by the next.
        if ((!m_prefilter || m_prefilter->patterns() != patterns) && m_buildPatterns != patterns &&
            !m_build) {
            // Compiled on a worker: until it is ready the table keeps the old database for the
            // patterns that stayed, and tries the changed ones on every line.
            m_buildPatterns = patterns;
            auto build = std::make_shared<Build>();
            m_build = build;
            QThreadPool::globalInstance()->start([build, patterns] {
                std::shared_ptr<Prefilter> result = Prefilter::build(patterns);
                {
                    std::lock_guard lock(build->mutex);
                    build->result = std::move(result);
                    build->done = true;
                }
                buildFinished().notify_all();
            });
        }
        if (m_prefilter) {
            QHash<QString, int> ids;
            const QStringList &known = m_prefilter->patterns();
            for (int id = 0; id < known.size(); ++id) {
                if (m_prefilter->accepts(id)) {
                    ids.insert(known.at(id), id);
                }
            }
            table->slotsOfId.resize(std::size_t(known.size()));
            for (std::size_t i = 0; i < table->patterns.size(); ++i) {
                Slot &slot = table->patterns[i];
                slot.prefilterId = ids.value(keys[i], -1);
                if (slot.prefilterId >= 0) {
                    ++table->prefiltered;
                    table->slotsOfId[std::size_t(slot.prefilterId)].push_back(int(i));
                    table->wholeInDatabase = table->wholeInDatabase || !byLiteral[i];
                }
            }
            table->prefilter = m_prefilter;
            if (wantsPrefilter(table->prefiltered)) {
                table->usablePrefilter = m_prefilter.get();
            }
        }
    }
    std::string required;
    for (const Slot &slot : table->patterns) {
        if (slot.required == 0) {
            required.clear();
            break;
        }
        if (required.find(slot.required) == std::string::npos) {
            required += slot.required;
        }
    }
    if (required.size() <= kFewRequired) {
        table->required = MatchAhead::AnyOf(required);
    }
    table->filtered = !table->literals.empty() || table->usablePrefilter;
    table->linesAlone = !table->filtered && table->activity.empty();
    if (table->filtered) {
        for (std::size_t i = 0; i < table->patterns.size(); ++i) {
            const bool inDatabase = table->usablePrefilter && table->patterns[i].prefilterId >= 0;
            if (!inDatabase) {
                table->notInDatabase.push_back(int(i));
            }
            if (!byLiteral[i] && !inDatabase) {
                table->unfiltered.push_back(int(i));
            }
        }
        // Without the literal filter, every line goes through the database.
        table->wholeInDatabase = table->wholeInDatabase || table->literals.empty();
    }
    // What a reader thread may match ahead with: the patterns and the filters that need no
    // tile and no Hyperscan scratch of this thread.
    table->generation = ++m_generation;
    std::shared_ptr<const MatchAhead> plan;
    if (!table->patterns.empty() && table->patterns.size() <= MatchAhead::kMaximumSlots) {
        std::vector<MatchAhead::Slot> planned;
        planned.reserve(table->patterns.size());
        for (std::size_t i = 0; i < table->patterns.size(); ++i) {
            planned.push_back(
                {table->patterns[i].regex, table->patterns[i].required, byLiteral[i]});
        }
        plan = std::make_shared<const MatchAhead>(table->generation, std::move(planned),
                                                  table->literals, table->required);
    }
    m_latest->set(std::move(plan));
    if (m_busy > 0 && m_table) {
        m_retired.push_back(std::move(m_table));
    }
    m_table = std::move(table);
}

bool TileMatcher::trySlot(const Slot &slot, int index, std::string_view line,
                          std::vector<Capture> &captures) {
    const Regex::Found found = matchLine(*slot.tile, slot.regex, line, slot.required);
    if (found.stopped) [[unlikely]] {
        // Not known to be unmatched: the line may belong to this tile, so no group makes a
        // tile of it.
        return true;
    }
    if (found.groupSet) {
        captures.push_back({index, slot.tile.get(), found.group});
    }
    return found.matched;
}

inline bool TileMatcher::tryEverySlot(const Table &current, std::string_view line,
                                      std::vector<Capture> &captures) {
    bool matched = false;
    for (std::size_t i = 0; i < current.patterns.size(); ++i) {
        matched = trySlot(current.patterns[i], int(i), line, captures) || matched;
    }
    return matched;
}

bool TileMatcher::match(std::string_view text, std::vector<Capture> &captures, bool oneLine) {
    const Busy busy(*this);
    return matchWith(current(), text, captures, oneLine);
}

bool TileMatcher::matchWith(const Table &current, std::string_view text,
                            std::vector<Capture> &captures, bool oneLine) {
    for (const TileModelPtr &tile : current.activity) {
        tile->countActivity(1);
    }
    m_usedPrefilter = current.filtered;
    if (current.patterns.empty()) {
        // Only activity tiles.
        return false;
    }
    if (oneLine) {
        // Nothing to cut. One line's values come out in the order of the tiles.
        if (text.empty()) {
            return false;
        }
        if (current.filtered &&
            LineScanner::skipPlain(text.data(), 0, text.size()) == text.size()) {
            return matchCandidates(current, text, captures);
        }
        return tryEverySlot(current, text, captures);
    }
    return matchLines(current, text, captures);
}

bool TileMatcher::feed(std::string_view text, const MatchAhead::Outcome *ahead, std::size_t index) {
    if (!ahead) {
        return feed(text, true);
    }
    const Busy busy(*this);
    const Table &table = current();
    if (ahead->generation != table.generation || index >= ahead->matched.size()) {
        return feed(text, true);
    }
    // Matched against this very table on the reader thread: what is left is the tiles' part.
    for (const TileModelPtr &tile : table.activity) {
        tile->countActivity(1);
    }
    const auto first = index == 0 ? std::size_t(0) : std::size_t(ahead->ends[index - 1]);
    for (std::size_t c = first; c < ahead->ends[index]; ++c) {
        const MatchAhead::Capture &capture = ahead->captures[c];
        const Slot &slot = table.patterns[capture.slot];
        if (capture.stopped) [[unlikely]] {
            slot.tile->noteStoppedLine(slot.regex.pattern());
        } else {
            queueValue(slot.tile, text.substr(capture.begin, capture.length));
        }
    }
    return ahead->matched[index];
}

bool TileMatcher::feedLine(const Table &current, std::string_view line) {
    m_usedPrefilter = false;
    bool matched = false;
    // One line's values come out in the order of the tiles and are queued as they come:
    // queueing runs nothing that could change the table.
    for (const Slot &slot : current.patterns) {
        const Regex::Found found = matchLine(*slot.tile, slot.regex, line, slot.required);
        if (found.groupSet) {
            queueValue(slot.tile, found.group);
        }
        matched = matched || found.matched || found.stopped;
    }
    return matched;
}

bool TileMatcher::feedText(const Table &table, std::string_view text, bool oneLine) {
    // Taken out while in use, so a nested text (fed from an announcement) finds none and gets
    // a list of its own.
    std::vector<Capture> captures = std::move(m_captures);
    const bool matched = matchWith(table, text, captures, oneLine);
    for (const Capture &capture : captures) {
        queueValue(table.patterns[std::size_t(capture.slot)].tile, capture.value);
    }
    captures.clear();
    if (captures.capacity() <= kKeptCaptures) {
        m_captures = std::move(captures);
    }
    return matched;
}

void TileMatcher::feedNewTile(const TileModelPtr &tile, std::string_view text) {
    if (!tile->matchesLines()) {
        return;
    }
    const Busy busy(*this);
    const Regex &regex = *tile->compiledRegex();
    LineScanner::forEachLine(text, [&](std::string_view line, bool) {
        if (const Regex::Found found = matchLine(*tile, regex, line); found.groupSet) {
            queueValue(tile, found.group);
        }
    });
}

void TileMatcher::tileHasValues(const TileModelPtr &tile) {
    // Each tile keeps its values; the tiles with values of every text fed until the batch
    // runs travel in one work item, which runs after the texts: each text reaches every tile
    // before a value it produced is written.
    if (!m_pendingValues || m_pendingValues->taken) {
        m_pendingValues = std::make_shared<PendingValues>();
        MainQueue::post([batch = m_pendingValues] { batch->write(); });
    }
    m_pendingValues->tiles.push_back(tile);
}

void TileMatcher::PendingValues::write() {
    if (taken) {
        return;
    }
    taken = true;
    // A value write may feed another text, whose values go to a new batch (or, for a tile
    // still waiting here, join its own).
    const auto written = std::move(tiles);
    for (const auto &tile : written) {
        tile->writeQueuedValues();
    }
}

void TileMatcher::writePendingValues() {
    if (m_pendingValues && m_busy == 0) {
        std::exchange(m_pendingValues, nullptr)->write();
    }
}

bool TileMatcher::matchCandidates(const Table &current, std::string_view line,
                                  std::vector<Capture> &captures) {
    // A long line costs a scan of its own; one without a character that every match needs
    // is told apart for less.
    if (line.size() >= kLongLine && !current.required.empty() && !current.required.in(line)) {
        return false;
    }
    std::vector<int> &candidates = m_candidateSlots;
    candidates.clear();
    // One scan: the database when it holds whole patterns (it must run anyway) or the line is
    // long (where it finds literals faster than the pairs do), else the literal filter.
    const Prefilter *prefilter = current.usablePrefilter;
    if (prefilter && (current.wholeInDatabase || line.size() >= kLongLine)) {
        m_candidates.clear();
        if (!prefilter->scan(line, m_candidates)) {
            return tryEverySlot(current, line, captures);
        }
        for (const unsigned id : m_candidates) {
            const auto &ofId = current.slotsOfId[id];
            candidates.insert(candidates.end(), ofId.begin(), ofId.end());
        }
        candidates.insert(candidates.end(), current.notInDatabase.begin(),
                          current.notInDatabase.end());
    } else {
        current.literals.scan(line, candidates);
        candidates.insert(candidates.end(), current.unfiltered.begin(), current.unfiltered.end());
    }
    MatchAhead::inSlotOrder(candidates);
    bool matched = false;
    for (const int i : candidates) {
        matched = trySlot(current.patterns[std::size_t(i)], i, line, captures) || matched;
    }
    return matched;
}

bool TileMatcher::matchLines(const Table &current, std::string_view text,
                             std::vector<Capture> &captures) {
    const std::size_t first = captures.size();
    bool matched = false;
    LineScanner::forEachLine(text, [&](std::string_view line, bool ascii) {
        // Both prefilters read bytes: a line with other characters (which may fold into ASCII
        // ones without case) goes to every pattern.
        if (current.filtered && ascii) {
            matched = matchCandidates(current, line, captures) || matched;
        } else {
            matched = tryEverySlot(current, line, captures) || matched;
        }
    });
    // The values come out line by line; the tiles took them tile after tile.
    if (captures.size() - first > 1) {
        sortBySlot(captures.begin() + std::ptrdiff_t(first), captures.end());
    }
    return matched;
}
