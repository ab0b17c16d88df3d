#pragma once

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
/// pattern, or, from a few patterns on, only to those the window's prefilter lets through.
/// The prefilter is compiled on a worker; until it is ready (and for the patterns it refuses
/// or that changed since) every pattern is tried. Owned by one AppModel; GUI thread.
class TileMatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileMatcher)

public:
    /// When the prefilter is used: from kPrefilterFrom patterns on (automatic), never, or
    /// from one pattern on; the last two are for tests and benchmarks.
    enum class PrefilterUse { automatic, never, always };
    /// Below this many patterns one PCRE2 pass per pattern costs less than the prefilter scan.
    static constexpr int kPrefilterFrom = 4;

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
        TileModelPtr tile;
        std::string_view value;
    };

    /// Feeds one log text (UTF-8) to every tile: activity tiles count it, the others match each
    /// line. `captures` receives the values, ordered by tile and, per tile, by line, as the
    /// tiles took them one after the other. Returns whether any pattern matched a line or was
    /// stopped on one (see Regex::kMatchLimit): either way no group may make a tile of it.
    /// `oneLine`: the caller knows the text holds no line terminator, so it is not cut.
    bool match(std::string_view text, std::vector<Capture> &captures, bool oneLine = false);

private:
    struct Slot {
        TileModelPtr tile;
        Regex regex;
        // The pattern's id in the prefilter, or -1: tried on every line.
        int prefilterId = -1;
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
        std::vector<int> unfiltered;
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
    void takeFinishedBuild(bool wait);
    bool wantsPrefilter(qsizetype patterns) const;

    QList<QPointer<TileRow>> m_rows;
    std::unique_ptr<const Table> m_table;
    // Tables replaced while a text was being matched (an announcement during it changed the
    // grid): the text goes on with the table it began with, so they stay until it is done.
    std::vector<std::unique_ptr<const Table>> m_retired;
    int m_matching = 0;
    bool m_dirty = true;
    QList<QMetaObject::Connection> m_connections;
    PrefilterUse m_prefilterUse = PrefilterUse::automatic;
    std::shared_ptr<Prefilter> m_prefilter;
    std::shared_ptr<Build> m_build;
    // The patterns of the build in flight, or of the last one that failed (not tried again).
    QStringList m_buildPatterns;
    std::vector<unsigned> m_candidates;
    bool m_usedPrefilter = false;
};
