#pragma once

#include "engine/literalfilter.h"
#include "engine/matchahead.h"
#include "engine/prefilter.h"
#include "engine/regex.h"
#include "engine/tilemodel.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class TileRow;

/// The window controller's matcher: a flat table of its tiles in grid order with their
/// compiled patterns, rebuilt when the grid, a tile's pattern or a tile's kind changes, and the
/// one pass of a text over it: the text is cut into lines once and each line goes to every
/// pattern, or, from two patterns on, only to those the prefilters let through. A pattern that
/// begins with a literal (every automatic tile's does) is ruled in or out by that literal: on a
/// short line by the `LiteralFilter`, on a long one by the window's Hyperscan database, which
/// from four patterns on holds the literals and the other patterns whole (then it decides for
/// every line). The database is compiled on a worker; until it is ready (and for the patterns
/// it refuses or that changed since) what it would decide is tried on every line. Owned by one
/// AppModel; GUI thread.
class TileMatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileMatcher)

public:
    /// When the prefilters are used: the literal filter from kLiteralFilterFrom patterns on and
    /// Hyperscan from kPrefilterFrom patterns without a literal on (automatic), never, or from
    /// one pattern on; the last two are for tests and benchmarks.
    enum class PrefilterUse { automatic, never, always };
    /// Below this many patterns one PCRE2 pass per pattern costs less than the Hyperscan scan.
    static constexpr int kPrefilterFrom = 4;
    /// With one pattern, PCRE2's own search for its first character is as cheap as the filter.
    static constexpr int kLiteralFilterFrom = 2;
    /// From this length on a line's literals are found by the Hyperscan database, when there is
    /// one: the literal filter looks at every pair of bytes, Hyperscan at blocks of them.
    static constexpr std::size_t kLongLine = 32;

    explicit TileMatcher(QObject *parent = nullptr);
    ~TileMatcher() override;

    /// The grid whose tiles are matched; called on every write of the grid.
    void setRows(const QList<TileRow *> &rows);
    /// Forgets the table; the next text rebuilds it.
    void invalidate();

    PrefilterUse prefilterUse() const { return m_prefilterUse; }
    void setPrefilterUse(PrefilterUse use);
    /// Waits for a prefilter that is being compiled and takes it; for tests and benchmarks.
    void waitForPrefilter();
    /// Whether the last text went through the prefilter; for tests and benchmarks.
    bool usedPrefilter() const { return m_usedPrefilter; }

    /// One value a text produced: the tile and the bytes of its capture group 1, which point
    /// into the text.
    struct Capture {
        int slot = 0;
        // Held by the table the text was matched with.
        TileModel *tile = nullptr;
        std::string_view value;
    };

    /// Held while a text is being handled (by the matcher itself, and by the window controller
    /// around everything a text leads to): a text fed meanwhile, from an announcement, is a
    /// nested one; the table a text began with stays until the outermost is done, and values
    /// wait for writePendingValues() until then.
    class Busy final {
    public:
        explicit Busy(TileMatcher &matcher)
            : m_matcher(matcher) {
            ++m_matcher.m_busy;
        }
        ~Busy() {
            if (--m_matcher.m_busy == 0 && !m_matcher.m_retired.empty()) [[unlikely]] {
                m_matcher.m_retired.clear();
            }
        }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        TileMatcher &m_matcher;
    };
    /// Whether a text is being handled (see Busy).
    bool busy() const { return m_busy > 0; }

    /// Feeds one log text (UTF-8) to every tile: activity tiles count it, the others match each
    /// line. `captures` receives the values, ordered by tile and, per tile, by line, as the
    /// tiles took them one after the other. Returns whether any pattern matched a line or was
    /// stopped on one (see Regex::kMatchLimit): either way no group may make a tile of it.
    /// `oneLine`: the caller knows the text holds no line terminator, so it is not cut.
    bool match(std::string_view text, std::vector<Capture> &captures, bool oneLine = false);
    /// The same, with the values queued on their tiles: every text fed before the values are
    /// written reaches every tile first. They are written by writePendingValues() or, failing
    /// that, on the next turn of the main queue.
    bool feed(std::string_view text, bool oneLine = false) {
        const Busy busy(*this);
        // Kept for the whole text: an announcement that changes the grid meanwhile (an
        // activity tile publishing its count, say) rebuilds the table for the next text, and
        // every tile of this one still gets this text; the table stays while the matcher is
        // busy.
        const Table &table = current();
        // Most texts of a window of a few tiles: one line, no activity tile, no filter. Taken
        // here, without a call between the source and the tiles' loop.
        if (oneLine && table.linesAlone && !text.empty()) [[likely]] {
            return feedLine(table, text);
        }
        return feedText(table, text, oneLine);
    }
    /// The same for a text of one line that the reader thread may have matched ahead: text
    /// `index` of `ahead` (or null), taken when it was matched against the table in use.
    bool feed(std::string_view text, const MatchAhead::Outcome *ahead, std::size_t index);
    /// Where this matcher leaves its table for a reader thread to match ahead with.
    const std::shared_ptr<MatchAhead::Latest> &latest() const { return m_latest; }
    /// Queues the values that a tile not yet in the table (a new automatic tile) takes from the
    /// lines of `text`, by the same rule.
    void feedNewTile(const TileModelPtr &tile, std::string_view text);
    /// Writes the queued values now, unless a text is being handled.
    void writePendingValues();

    /// The one per-line rule of a tile: the first match of its compiled pattern `regex` in
    /// `line`. A search stopped at its bounds is not a match, and is counted on the tile and
    /// noted (TileModel::noteStoppedLine()); group 1 unset is a match without a value.
    /// `required`: a character every match holds (0: none), which spares the search of a line
    /// without it.
    static Regex::Found matchLine(TileModel &tile, const Regex &regex, std::string_view line,
                                  char required = 0) {
        Regex::Found found = MatchAhead::find(regex, required, line);
        if (found.stopped) [[unlikely]] {
            tile.noteStoppedLine(regex.pattern());
        }
        return found;
    }

private:
    struct Slot {
        TileModelPtr tile;
        Regex regex;
        // The pattern's id in the prefilter, or -1: tried on every line.
        int prefilterId = -1;
        // A character that every match holds (as itself whatever the case, punctuation
        // before digits), or 0: a line without it is passed over without calling PCRE2.
        char required = 0;
    };
    struct Table {
        std::vector<TileModelPtr> activity;
        std::vector<Slot> patterns;
        std::shared_ptr<Prefilter> prefilter;
        int prefiltered = 0;
        // The prefilter, when enough of the patterns are in it to use it.
        const Prefilter *usablePrefilter = nullptr;
        // For a prefiltered line: the slots of each prefilter id, and the slots it cannot rule
        // out (not in the database), so a line costs only its candidates.
        std::vector<std::vector<int>> slotsOfId;
        // The slots whose literal rules a line in or out.
        LiteralFilter literals;
        // Whether a plain-ASCII line goes to its candidates only; then `unfiltered` lists the
        // slots that neither the literal filter nor the database speaks for, and
        // `notInDatabase` those the database does not, tried on every line.
        bool filtered = false;
        std::vector<int> unfiltered;
        std::vector<int> notInDatabase;
        // Whether the database holds a whole pattern (one without a literal), so that it is
        // scanned on every line.
        bool wholeInDatabase = false;
        // Neither a filter nor an activity tile: a line goes straight over the patterns.
        bool linesAlone = false;
        // When every pattern needs a character (Slot::required) and they are few: those
        // characters; a long line with none of them matches no tile and is not scanned.
        MatchAhead::AnyOf required;
        // Counts the tables a matcher built: what was matched ahead names the one it used.
        std::uint64_t generation = 0;
    };
    // What the GUI thread and a prefilter build share.
    struct Build {
        std::mutex mutex;
        bool done = false;
        std::shared_ptr<Prefilter> result;
    };

    /// Cuts the text into lines and matches each against the table (through the prefilter
    /// when it has one); the values come out ordered by slot.
    bool matchLines(const Table &current, std::string_view text, std::vector<Capture> &captures);
    /// Matches one plain-ASCII line against the slots the prefilters let through, in slot
    /// order; true when it matched one.
    bool matchCandidates(const Table &current, std::string_view line,
                         std::vector<Capture> &captures);
    /// Matches one line against every slot in order; true when it matched one. Inlined: it is
    /// the whole of the work for most texts.
    [[gnu::always_inline]] static bool tryEverySlot(const Table &current, std::string_view line,
                                                    std::vector<Capture> &captures);
    /// Matches one line against one slot; true when the line matched it or was stopped.
    static bool trySlot(const Slot &slot, int index, std::string_view line,
                        std::vector<Capture> &captures);
    const Table &table() {
        if (m_dirty || !m_table) {
            rebuild();
        }
        return *m_table;
    }
    void rebuild();
    /// The table, with a finished prefilter build taken first.
    const Table &current() {
        if (m_build) [[unlikely]] {
            takeFinishedBuild(false);
        }
        return table();
    }
    bool matchWith(const Table &current, std::string_view text, std::vector<Capture> &captures,
                   bool oneLine);
    /// The whole of feed() for a text of one line, no activity tile and no filter: most of
    /// the texts of a window of a few tiles.
    bool feedLine(const Table &current, std::string_view line);
    /// The rest of feed(): activity tiles, filters, texts of several lines.
    bool feedText(const Table &current, std::string_view text, bool oneLine);
    [[gnu::always_inline]] void queueValue(const TileModelPtr &tile, std::string_view value) {
        if (tile->queueValue(value)) {
            tileHasValues(tile);
        }
    }
    /// A tile took its first queued value: it joins the batch that writes them.
    void tileHasValues(const TileModelPtr &tile);
    void takeFinishedBuild(bool wait);
    /// Whether a filter that the automatic use takes from `automaticFrom` patterns on is used.
    bool wantsFilterFrom(qsizetype patterns, int automaticFrom) const;
    bool wantsPrefilter(qsizetype patterns) const;
    bool wantsLiteralFilter(qsizetype patterns) const;

    QList<QPointer<TileRow>> m_rows;
    std::unique_ptr<const Table> m_table;
    // Tables replaced while a text was being matched (an announcement during it changed the
    // grid): the text goes on with the table it began with, so they stay until it is done.
    std::vector<std::unique_ptr<const Table>> m_retired;
    int m_busy = 0;
    bool m_dirty = true;
    // The values of the last text, kept between texts for their room.
    std::vector<Capture> m_captures;
    // The tiles with queued values not yet written, shared with the work item that writes
    // them should writePendingValues() not come first.
    struct PendingValues {
        std::vector<TileModelPtr> tiles;
        bool taken = false;
        void write();
    };
    std::shared_ptr<PendingValues> m_pendingValues;
    QList<QMetaObject::Connection> m_connections;
    PrefilterUse m_prefilterUse = PrefilterUse::automatic;
    std::shared_ptr<Prefilter> m_prefilter;
    std::shared_ptr<Build> m_build;
    // The patterns of the build in flight, or of the last one that failed (not tried again).
    QStringList m_buildPatterns;
    std::vector<unsigned> m_candidates;
    std::vector<int> m_candidateSlots;
    bool m_usedPrefilter = false;
    std::uint64_t m_generation = 0;
    std::shared_ptr<MatchAhead::Latest> m_latest = std::make_shared<MatchAhead::Latest>();
};
