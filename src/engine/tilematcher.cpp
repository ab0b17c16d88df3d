#include "engine/tilematcher.h"

#include "engine/linescanner.h"
#include "engine/tilerow.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>

namespace {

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

bool TileMatcher::wantsPrefilter(qsizetype patterns) const {
    switch (m_prefilterUse) {
    case PrefilterUse::never:
        return false;
    case PrefilterUse::always:
        return patterns > 0;
    case PrefilterUse::automatic:
        break;
    }
    return patterns >= kPrefilterFrom;
}

void TileMatcher::waitForPrefilter() {
    table();
    takeFinishedBuild(true);
    table();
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
    QStringList patterns;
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
                table->patterns.push_back({tile, *tile->compiledRegex(), -1});
                const QString &pattern = table->patterns.back().regex.pattern();
                if (!patterns.contains(pattern)) {
                    patterns.append(pattern);
                }
            }
        }
    }

    if (wantsPrefilter(patterns.size())) {
        if ((!m_prefilter || m_prefilter->patterns() != patterns) && m_buildPatterns != patterns) {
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
                slot.prefilterId = ids.value(slot.regex.pattern(), -1);
                if (slot.prefilterId >= 0) {
                    ++table->prefiltered;
                    table->slotsOfId[std::size_t(slot.prefilterId)].push_back(int(i));
                } else {
                    table->unfiltered.push_back(int(i));
                }
            }
            table->prefilter = m_prefilter;
            if (wantsPrefilter(table->prefiltered)) {
                table->usablePrefilter = m_prefilter.get();
            }
        }
    }
    if (m_matching > 0 && m_table) {
        m_retired.push_back(std::move(m_table));
    }
    m_table = std::move(table);
}

bool TileMatcher::trySlot(const Slot &slot, int index, std::string_view line,
                          std::vector<Capture> &captures) {
    const Regex::Found found = slot.regex.find(line, 1);
    if (found.stopped) {
        // Not known to be unmatched: the line may belong to this tile, so no group makes a
        // tile of it.
        slot.tile->noteStoppedLine(slot.regex.pattern());
        return true;
    }
    // An unset group 1 still counts as a match of the line, with no value to show.
    if (found.groupSet) {
        captures.push_back({index, slot.tile, found.group});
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
    if (m_build) {
        takeFinishedBuild(false);
    }
    // Kept for the whole text: an announcement that changes the grid meanwhile (an activity
    // tile publishing its count, say) rebuilds the table for the next text, and every tile of
    // this one still gets this text.
    const Table &current = table();
    ++m_matching;
    for (const TileModelPtr &tile : current.activity) {
        tile->countActivity(1);
    }
    m_usedPrefilter = current.usablePrefilter != nullptr;
    bool matched = false;
    if (current.patterns.empty()) {
        // Only activity tiles.
    } else if (oneLine && !current.usablePrefilter) {
        // Nothing to cut, and without the prefilter nothing asks whether it is ASCII. One
        // line's values come out in the order of the tiles.
        matched = !text.empty() && tryEverySlot(current, text, captures);
    } else {
        matched = matchLines(current, text, captures);
    }
    if (--m_matching == 0 && !m_retired.empty()) {
        m_retired.clear();
    }
    return matched;
}

bool TileMatcher::matchLines(const Table &current, std::string_view text,
                             std::vector<Capture> &captures) {
    const Prefilter *prefilter = current.usablePrefilter;
    const std::size_t first = captures.size();
    bool matched = false;
    const auto &patterns = current.patterns;
    const auto tryPattern = [&](std::size_t i, std::string_view line) {
        matched = trySlot(patterns[i], int(i), line, captures) || matched;
    };
    LineScanner::forEachLine(text, [&](std::string_view line, bool ascii) {
        if (prefilter && ascii) {
            const bool scanned = prefilter->scan(line, m_candidates);
            if (scanned) {
                for (const int i : current.unfiltered) {
                    tryPattern(std::size_t(i), line);
                }
                for (const unsigned id : m_candidates) {
                    for (const int i : current.slotsOfId[id]) {
                        tryPattern(std::size_t(i), line);
                    }
                }
            }
            m_candidates.clear();
            if (scanned) {
                return;
            }
        }
        matched = tryEverySlot(current, line, captures) || matched;
    });
    // The values come out line by line and, through the prefilter, in no order of tiles; the
    // tiles took them tile after tile.
    if (captures.size() - first > 1) {
        sortBySlot(captures.begin() + std::ptrdiff_t(first), captures.end());
    }
    return matched;
}
