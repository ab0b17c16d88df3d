// Replays generated log lines through a window controller, as its log source delivers them
// (one main-queue item per line), and prints lines per second for two set-ups beside
// `grep -cE` over the same file and patterns. Then a scaling table: 1, 8, 32 and 128 tiles on
// lines that hit a tile densely or sparsely, with auto-capture off and on (its default), and
// the window of colon-pair lines whose nine tiles the colon-pair group makes. The engine
// (AppModel::processLine, as a followed file hands its lines over, value writes included)
// stands beside two limits measured in the same run on the same lines and patterns, each
// doing only what matching must: PCRE2 alone (pcre2_jit_match, match data of its own per
// pattern, every pattern on every line), and Hyperscan with a database of its own and the
// flags a user of it would pick, with PCRE2 for the patterns it reports. Both read captures as
// byte ranges, make no QString, and with auto-capture on try the enabled groups on a line no
// tile matched, as long as a new tile would still fit.
// Usage: bench_appmodel [lines (default 1000000)] [eight|empty|auto|scaling (one set-up
// alone, for profiling)] [runs of the scaling table (default 5)] [its tile counts (default
// 1,8,32,128; 0 for the colon-pair rows alone)]

#include "engine/appmodel.h"
#include "engine/autocapturegroup.h"
#include "engine/capturegroups.h"
#include "engine/linescanner.h"
#include "engine/regex.h"
#include "engine/replayinputprovider.h"
#include "engine/tilemodel.h"
#include "engine/tilerow.h"
#include "platform/mainqueue.h"
#include "storage/alertqueue.h"
#include "storage/appsettings.h"
#include "storage/generalpreferences.h"
#include "storage/preferencesmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#ifdef QUORBEL_HAVE_HYPERSCAN
#include <hs.h>
#endif

namespace {

const QStringList headings = {"cpu",   "memory", "latency", "queue",  "retries", "sessions",
                              "disk",  "temp",   "errors",  "cache",  "threads", "uptime",
                              "flush", "gc",     "io",      "render", "frames",  "battery"};

// The eight hand-made tiles: one per common line shape, as a user would type them. Written so
// that PCRE2 and grep's extended syntax read them alike.
const QStringList tilePatterns = {
    "cpu: ([0-9]+)",     "memory: ([0-9]+)",    "latency = ([0-9.]+)", "\\[queue\\] ([0-9]+)",
    "retries '([^']+)'", "sessions = ([0-9]+)", "temp: ([0-9.]+)",     "\\[errors\\] ([0-9]+)"};

QString makeLine(QRandomGenerator &random) {
    const QString heading = headings[int(random.bounded(headings.size()))];
    const QString number = QString::number(random.bounded(100000));
    switch (random.bounded(5)) {
    case 0:
        return heading + QStringLiteral(": ") + number;
    case 1:
        return heading + QStringLiteral(" = ") + number;
    case 2:
        return QLatin1Char('[') + heading + QStringLiteral("] ") + number;
    case 3:
        return heading + QStringLiteral(" '") + number + QLatin1Char('\'');
    default:
        return QStringLiteral("request %1 finished for user %2 after a while").arg(number, heading);
    }
}

bool writeLines(const QString &path, int count) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QRandomGenerator random(42);
    QByteArray chunk;
    for (int i = 0; i < count; ++i) {
        chunk += makeLine(random).toUtf8();
        chunk += '\n';
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return true;
}

// Wall time, and the CPU time of the one thread that does the window's work (the GUI thread;
// for grep, the child), so a busy machine shows in the first figure but hardly in the second.
struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    qint64 tiles = 0;
};

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One row with a hand-made tile per pattern.
TileRow *rowOf(const QStringList &patterns) {
    auto *row = new TileRow(0);
    QList<TileModelPtr> tiles;
    for (const QString &pattern : patterns) {
        auto tile = TileModel::create();
        tile->setRegex(pattern);
        tiles.append(tile);
    }
    row->setTiles(tiles);
    return row;
}

Result replay(const QString &path, PreferencesModel &preferences, AlertQueue &alerts,
              const QStringList &patterns, int linesPerItem = 1) {
    AppModel model;
    model.setShouldUpdate(false);
    model.setProcessName(QStringLiteral("bench"));
    model.setPreferences(&preferences);
    model.setAlertQueue(&alerts);
    auto provider = std::make_unique<ReplayInputProvider>(path);
    ReplayInputProvider *source = provider.get();
    bool finished = false;
    source->setFinished([&] { finished = true; });
    source->setLinesPerItem(linesPerItem);
    model.setInputProvider(std::move(provider));
    if (!patterns.isEmpty()) {
        model.setTiles({rowOf(patterns)});
    }
    model.setShouldUpdate(true);

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuSeconds();
    model.startInput();
    QEventLoop loop;
    while (!finished) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The values captured from the last lines are still queued; they are part of the work.
    MainQueue::runPending();
    Result result;
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    result.cpuSeconds = threadCpuSeconds() - cpuStart;
    result.tiles = model.allTiles().size();
    model.shutdown();
    return result;
}

Result grep(const QString &path, const QStringList &patterns, bool ignoreCase, qint64 *count) {
    QStringList arguments{QStringLiteral("-cE")};
    if (ignoreCase) {
        arguments << QStringLiteral("-i");
    }
    for (QString pattern : patterns) {
        // "\:" is a plain colon to PCRE2; grep warns about it.
        arguments << QStringLiteral("-e")
                  << pattern.replace(QStringLiteral("\\:"), QStringLiteral(":"));
    }
    arguments << path;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = childrenCpuSeconds();
    process.start(QStringLiteral("grep"), arguments);
    process.waitForFinished(-1);
    Result result;
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    result.cpuSeconds = childrenCpuSeconds() - cpuStart;
    *count = process.readAllStandardOutput().trimmed().toLongLong();
    return result;
}

// ---- The scaling table ----------------------------------------------------------------------

// Tile i: a heading of its own in one of four line shapes.
QString scalingHeading(int i) {
    const QString base = headings[i % int(headings.size())];
    return i < headings.size() ? base : base + QString::number(i / int(headings.size()));
}

QStringList scalingPatterns(int tiles) {
    QStringList patterns;
    for (int i = 0; i < tiles; ++i) {
        const QString heading = Regex::escape(scalingHeading(i));
        switch (i % 4) {
        case 0:
            patterns << heading + QStringLiteral(": ([0-9]+)");
            break;
        case 1:
            patterns << heading + QStringLiteral(" = ([0-9.]+)");
            break;
        case 2:
            patterns << QStringLiteral("\\[") + heading + QStringLiteral("\\] ([0-9]+)");
            break;
        default:
            patterns << heading + QStringLiteral(" '([^']+)'");
            break;
        }
    }
    return patterns;
}

// Dense: four lines in five are meant for one of the tiles. Sparse: one in fifty; the others
// still name headings, so neither a prefilter nor PCRE2 can rule them out by a literal alone.
std::vector<std::string> scalingLines(int tiles, bool dense, int count) {
    QRandomGenerator random(tiles * 2 + (dense ? 1 : 0));
    std::vector<std::string> lines;
    lines.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n) {
        const int hit = int(random.bounded(dense ? 5 : 50));
        const int tile = int(random.bounded(tiles));
        const QString heading = scalingHeading(tile);
        const QString number = QString::number(random.bounded(100000));
        QString line;
        if (dense ? hit != 0 : hit == 0) {
            switch (tile % 4) {
            case 0:
                line = heading + QStringLiteral(": ") + number;
                break;
            case 1:
                line = heading + QStringLiteral(" = ") + number;
                break;
            case 2:
                line = QLatin1Char('[') + heading + QStringLiteral("] ") + number;
                break;
            default:
                line = heading + QStringLiteral(" '") + number + QLatin1Char('\'');
                break;
            }
        } else {
            line = QStringLiteral("request %1 finished for %2 after a while").arg(number, heading);
        }
        lines.push_back(line.toStdString());
    }
    return lines;
}

double secondsOf(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- The limits: what a program that only matched would do --------------------------------

// One pattern as a user of PCRE2 would run it: compiled and JIT-compiled once, with match
// data of its own, matched by pcre2_jit_match; the capture read as a byte range. The compile
// options are the tiles' own (UTF-8 with Unicode classes, caseless for a tile), so that both
// sides find the same values.
class PcrePattern final {
public:
    PcrePattern(const QString &pattern, bool caseless) {
        const QByteArray utf8 = pattern.toUtf8();
        uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
        if (caseless) {
            options |= PCRE2_CASELESS;
        }
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()),
                               PCRE2_SIZE(utf8.size()), options, &error, &offset, nullptr);
        if (m_code == nullptr || pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) != 0) {
            std::fprintf(stderr, "cannot JIT-compile %s\n", qPrintable(pattern));
            std::exit(1);
        }
        m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~PcrePattern() {
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
    }
    PcrePattern(const PcrePattern &) = delete;
    PcrePattern &operator=(const PcrePattern &) = delete;

    // Whether the pattern matches; `capture` gets group 1's byte range when it took part.
    bool match(std::string_view line, std::pair<std::size_t, std::size_t> *capture) const {
        const int rc = pcre2_jit_match(m_code, reinterpret_cast<PCRE2_SPTR>(line.data()),
                                       line.size(), 0, 0, m_data, nullptr);
        if (rc <= 0) {
            return false;
        }
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_data);
        *capture = rc > 1 && ovector[2] != PCRE2_UNSET ? std::pair(ovector[2], ovector[3])
                                                       : std::pair(std::size_t(0), std::size_t(0));
        return true;
    }

private:
    pcre2_code *m_code = nullptr;
    pcre2_match_data *m_data = nullptr;
};

using Patterns = std::vector<std::unique_ptr<PcrePattern>>;

Patterns compileAll(const QStringList &patterns, bool caseless) {
    Patterns compiled;
    for (const QString &pattern : patterns) {
        compiled.push_back(std::make_unique<PcrePattern>(pattern, caseless));
    }
    return compiled;
}

// What the limits count: the values captured (non-empty ones, as a tile takes them) and the
// bytes in them, so no match can be optimised away.
struct Counts {
    qint64 values = 0;
    qint64 bytes = 0;
    void take(std::pair<std::size_t, std::size_t> capture) {
        if (capture.second > capture.first) {
            ++values;
            bytes += qint64(capture.second - capture.first);
        }
    }
};

// The tiles' patterns, and for a window that may still make automatic tiles (auto-capture on
// and room in the grid) the enabled groups' patterns, tried on a line no tile matched.
struct Limit {
    Patterns tiles;
    Patterns groups;
};

// PCRE2 alone: every tile pattern on every line, then the groups on a line no tile matched.
double pcreAlone(const Limit &limit, const std::vector<std::string> &lines, Counts *counts) {
    Counts made;
    const double seconds = secondsOf([&] {
        std::pair<std::size_t, std::size_t> capture;
        for (const std::string &line : lines) {
            bool matched = false;
            for (const auto &pattern : limit.tiles) {
                if (pattern->match(line, &capture)) {
                    matched = true;
                    made.take(capture);
                }
            }
            if (!matched) {
                for (const auto &group : limit.groups) {
                    if (group->match(line, &capture)) {
                        break; // it would make a tile; the benchmark's lines never get here
                    }
                }
            }
        }
    });
    *counts = made;
    return seconds;
}

#ifdef QUORBEL_HAVE_HYPERSCAN
// Hyperscan as a user of it would set it up for these patterns: one block-mode database of
// the tiles' patterns (caseless, as tiles match) and the groups' patterns, each reported once
// per line; a pattern it cannot match exactly goes in as a prefilter, one it refuses even so
// is matched on every line. PCRE2 then runs only for the patterns Hyperscan reported, to read
// the captures it cannot give.
class HyperscanLimit final {
public:
    HyperscanLimit(const QStringList &tiles, const QStringList &groups) {
        std::vector<QByteArray> expressions;
        std::vector<unsigned> flags;
        std::vector<unsigned> ids;
        const auto add = [&](const QString &pattern, unsigned id, unsigned base) {
            const QByteArray utf8 = pattern.toUtf8();
            for (const unsigned extra : {0U, unsigned(HS_FLAG_PREFILTER)}) {
                hs_database_t *single = nullptr;
                hs_compile_error_t *error = nullptr;
                if (hs_compile(utf8.constData(), base | extra, HS_MODE_BLOCK, nullptr, &single,
                               &error) == HS_SUCCESS) {
                    hs_free_database(single);
                    expressions.push_back(utf8);
                    flags.push_back(base | extra);
                    ids.push_back(id);
                    return;
                }
                hs_free_compile_error(error);
            }
            m_always.push_back(id);
        };
        const auto caseless = unsigned(HS_FLAG_CASELESS | HS_FLAG_SINGLEMATCH);
        for (int i = 0; i < tiles.size(); ++i) {
            add(tiles[i], unsigned(i), caseless);
        }
        m_tileCount = unsigned(tiles.size());
        for (int i = 0; i < groups.size(); ++i) {
            add(groups[i], m_tileCount + unsigned(i), HS_FLAG_SINGLEMATCH);
        }
        std::vector<const char *> pointers;
        for (const QByteArray &expression : expressions) {
            pointers.push_back(expression.constData());
        }
        hs_compile_error_t *error = nullptr;
        if (!pointers.empty() &&
            hs_compile_multi(pointers.data(), flags.data(), ids.data(), unsigned(pointers.size()),
                             HS_MODE_BLOCK, nullptr, &m_database, &error) != HS_SUCCESS) {
            hs_free_compile_error(error);
            m_database = nullptr;
        }
        if (m_database != nullptr) {
            hs_alloc_scratch(m_database, &m_scratch);
        } else {
            m_always.clear();
            for (unsigned id = 0; id < m_tileCount + unsigned(groups.size()); ++id) {
                m_always.push_back(id);
            }
        }
    }
    ~HyperscanLimit() {
        hs_free_scratch(m_scratch);
        hs_free_database(m_database);
    }
    HyperscanLimit(const HyperscanLimit &) = delete;
    HyperscanLimit &operator=(const HyperscanLimit &) = delete;

    double run(const Limit &limit, const std::vector<std::string> &lines, Counts *counts) const {
        Counts made;
        std::vector<unsigned> hits;
        const auto onMatch = [](unsigned id, unsigned long long, unsigned long long, unsigned,
                                void *context) {
            static_cast<std::vector<unsigned> *>(context)->push_back(id);
            return 0;
        };
        const double seconds = secondsOf([&] {
            std::pair<std::size_t, std::size_t> capture;
            for (const std::string &line : lines) {
                hits.assign(m_always.begin(), m_always.end());
                if (m_database != nullptr) {
                    hs_scan(m_database, line.data(), unsigned(line.size()), 0, m_scratch, onMatch,
                            &hits);
                }
                bool matched = false;
                for (const unsigned id : hits) {
                    if (id < m_tileCount && limit.tiles[id]->match(line, &capture)) {
                        matched = true;
                        made.take(capture);
                    }
                }
                if (matched) {
                    continue;
                }
                for (const unsigned id : hits) {
                    if (id >= m_tileCount && id - m_tileCount < limit.groups.size() &&
                        limit.groups[id - m_tileCount]->match(line, &capture)) {
                        break;
                    }
                }
            }
        });
        *counts = made;
        return seconds;
    }

    // How many patterns Hyperscan took exactly, as a prefilter, or not at all.
    unsigned refused() const { return unsigned(m_always.size()); }

private:
    hs_database_t *m_database = nullptr;
    hs_scratch_t *m_scratch = nullptr;
    unsigned m_tileCount = 0;
    std::vector<unsigned> m_always;
};
#endif

// ---- The engine -----------------------------------------------------------------------------

// The engine: a window controller given the lines as a followed file's source gives them; its
// value writes are drained as the window's event loop would, every 1024 lines. With
// `patterns` it has one hand-made tile each; without, the groups make the tiles as the lines
// come.
double engine(PreferencesModel &preferences, const QStringList &patterns,
              const std::vector<std::string> &lines, qint64 *values, qint64 *tiles) {
    AppModel model;
    model.setShouldUpdate(false);
    model.setProcessName(QStringLiteral("bench"));
    model.setPreferences(&preferences);
    if (!patterns.isEmpty()) {
        model.setTiles({rowOf(patterns)});
    }
    model.setShouldUpdate(true);
    model.matcher().waitForPrefilter();
    const double seconds = secondsOf([&] {
        std::size_t n = 0;
        for (const std::string &line : lines) {
            model.processLine(line);
            if (++n % 1024 == 0) {
                MainQueue::runPending();
            }
        }
        MainQueue::runPending();
    });
    qint64 total = 0;
    for (const auto &tile : model.allTiles()) {
        total += tile->updatesCount();
    }
    *values = total;
    *tiles = model.allTiles().size();
    return seconds;
}

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// The enabled groups' patterns as the window tries them: the signpost group, then the text
// groups in their order.
QStringList enabledGroupPatterns(const PreferencesModel &preferences) {
    QStringList patterns;
    QList<AutoCaptureGroup> all{CaptureGroups::signpost()};
    all.append(preferences.autoCapture());
    for (const AutoCaptureGroup &group : std::as_const(all)) {
        if (group.isEnabled) {
            patterns << group.regex;
        }
    }
    return patterns;
}

// The tile that the colon-pair group makes of "<heading>: <value>": its pattern with the
// heading group replaced by the heading, as the window does it.
QString colonPairTilePattern(const QString &heading) {
    for (const AutoCaptureGroup &group : CaptureGroups::builtIn()) {
        if (group.id == u"colon-pair") {
            const Regex regex = CaptureGroups::compile(group);
            const std::string line = QString(heading + QStringLiteral(": 1")).toStdString();
            if (const auto match = regex.match(line)) {
                if (const auto made = CaptureGroups::headingPattern(group, *match)) {
                    return made->first;
                }
            }
        }
    }
    return {};
}

// Lines of the colon-pair shape for the nine headings of a 3×3 window: three in four name a
// heading ("cpu: 51234"), the others match no tile and no group.
std::vector<std::string> colonPairLines(int count) {
    QRandomGenerator random(9);
    std::vector<std::string> lines;
    lines.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n) {
        const QString heading = headings[int(random.bounded(9))];
        const QString number = QString::number(random.bounded(100000));
        const QString line =
            random.bounded(4) != 0
                ? QString(heading + QStringLiteral(": ") + number)
                : QStringLiteral("request %1 finished for %2").arg(number, heading);
        lines.push_back(line.toStdString());
    }
    return lines;
}

// The lines in which the colon-pair group has made all nine tiles, with room to spare.
constexpr std::size_t kStartLines = 1000;

// One row of the table: the engine and both limits on the same lines, `runs` times over.
struct Case {
    QString tiles;        // the tile count, as printed
    QString lines;        // which lines
    bool automatic;       // auto-capture on for the app
    QStringList handMade; // the engine's hand-made tiles (none: the groups make them)
    QStringList limitTiles;
    std::vector<std::string> input;
};

void measure(PreferencesModel &preferences, const Case &row, int runs) {
    AppSettings settings(QStringLiteral("bench"));
    settings.useAutoCaptureGroups = row.automatic;
    preferences.setApps({settings});
    // A limit tries the groups only while they could make a tile: with auto-capture on and
    // room in the grid. Hand-made tiles stand in one row, so the 3×3 grid keeps room; the
    // colon pairs fill it within a few dozen lines.
    const QStringList groups = row.automatic && !row.handMade.isEmpty()
                                   ? enabledGroupPatterns(preferences)
                                   : QStringList();
    Limit limit{compileAll(row.limitTiles, true), compileAll(groups, false)};
#ifdef QUORBEL_HAVE_HYPERSCAN
    const HyperscanLimit hyperscan(row.limitTiles, groups);
#endif
    std::vector<double> engineRates, pcreRates, hsRates, ratios, startSeconds, restRates;
    qint64 engineValues = 0, tiles = 0;
    Counts pcreCounts, hsCounts;
    const auto lineCount = double(row.input.size());
    // Where the groups make the tiles, what making them costs: the first lines alone, in
    // which every tile is made.
    const std::vector<std::string> start(
        row.input.begin(),
        row.input.begin() + std::ptrdiff_t(std::min<std::size_t>(row.input.size(), kStartLines)));
    for (int run = 0; run < runs; ++run) {
        if (row.handMade.isEmpty()) {
            qint64 startValues = 0, startTiles = 0;
            startSeconds.push_back(
                engine(preferences, row.handMade, start, &startValues, &startTiles));
        }
        const double e = engine(preferences, row.handMade, row.input, &engineValues, &tiles);
        const double p = pcreAlone(limit, row.input, &pcreCounts);
        double h = p;
#ifdef QUORBEL_HAVE_HYPERSCAN
        h = hyperscan.run(limit, row.input, &hsCounts);
#else
        hsCounts = pcreCounts;
#endif
        if (!startSeconds.empty() && e > startSeconds.back()) {
            restRates.push_back((lineCount - double(start.size())) / (e - startSeconds.back()) /
                                1e6);
        }
        engineRates.push_back(lineCount / e / 1e6);
        pcreRates.push_back(lineCount / p / 1e6);
        hsRates.push_back(lineCount / h / 1e6);
        ratios.push_back(std::min(p, h) / e);
    }
    const Spread ratio = spreadOf(ratios);
    QString notes = QStringLiteral("%1 values").arg(engineValues);
    if (engineValues != pcreCounts.values || hsCounts.values != pcreCounts.values) {
        notes +=
            QStringLiteral(" (limits: %1/%2, DIFFER)").arg(pcreCounts.values).arg(hsCounts.values);
    }
    if (row.handMade.isEmpty()) {
        notes += QStringLiteral(", %1 tiles made; the first %2 lines alone %3 ms, the rest "
                                "about %4 M/s")
                     .arg(tiles)
                     .arg(start.size())
                     .arg(spreadOf(startSeconds).median * 1e3, 0, 'f', 1)
                     .arg(restRates.empty() ? 0.0 : spreadOf(restRates).median, 0, 'f', 2);
    }
    std::printf("%6s %-7s %-4s %9.2f %9.2f %9.2f  %4.2f/%4.2f/%4.2f    %s\n", qPrintable(row.tiles),
                qPrintable(row.lines), row.automatic ? "on" : "off", spreadOf(engineRates).median,
                spreadOf(pcreRates).median, spreadOf(hsRates).median, ratio.min, ratio.median,
                ratio.max, qPrintable(notes));
    std::fflush(stdout);
}

void scalingTable(PreferencesModel &preferences, int lineCount, int runs,
                  const QList<int> &tileCounts) {
    // The groups as they come: only the signpost group enabled.
    preferences.setAutoCapture(CaptureGroups::builtIn());
    std::printf("\nscaling: %d lines per run, %d runs; median lines per second (M), and the "
                "engine's ratio to the better limit (time of the faster limit / the engine's) "
                "as min/median/max\n",
                lineCount, runs);
#ifndef QUORBEL_HAVE_HYPERSCAN
    std::printf("(built without Hyperscan: its column repeats PCRE2's)\n");
#endif
    std::printf("%6s %-7s %-4s %9s %9s %9s  %-14s    %s\n", "tiles", "lines", "auto", "engine",
                "pcre2", "hs+pcre2", "engine/best", "notes");
    for (const int tiles : tileCounts) {
        const QStringList patterns = scalingPatterns(tiles);
        for (const bool dense : {true, false}) {
            const std::vector<std::string> lines = scalingLines(tiles, dense, lineCount);
            for (const bool automatic : {false, true}) {
                measure(preferences,
                        {QString::number(tiles),
                         dense ? QStringLiteral("dense") : QStringLiteral("sparse"), automatic,
                         patterns, patterns, lines},
                        runs);
            }
        }
    }

    // The window a user gets from a followed file of colon pairs: the colon-pair group makes
    // the nine tiles; the limits run the nine patterns it makes. Beside it the same nine
    // tiles made by hand, with auto-capture off.
    QStringList nine;
    for (int i = 0; i < 9; ++i) {
        nine << colonPairTilePattern(headings[i]);
    }
    auto groups = CaptureGroups::builtIn();
    for (AutoCaptureGroup &group : groups) {
        group.isEnabled = group.id == u"colon-pair";
    }
    preferences.setAutoCapture(groups);
    const std::vector<std::string> lines = colonPairLines(lineCount);
    measure(preferences, {QStringLiteral("9"), QStringLiteral("colon"), true, {}, nine, lines},
            runs);
    measure(preferences, {QStringLiteral("9"), QStringLiteral("colon"), false, nine, nine, lines},
            runs);
    std::printf("colon: the nine tiles' patterns, e.g. %s; with auto-capture on the groups make "
                "them from the first lines, and the time of those lines alone shows the cost\n",
                qPrintable(nine.first()));
    preferences.setAutoCapture(CaptureGroups::builtIn());
}

void report(const char *name, qint64 lines, const Result &result, const QString &extra = {}) {
    std::printf("%-34s %9.0f %9.0f  %s\n", name, double(lines) / result.seconds,
                double(lines) / result.cpuSeconds, qPrintable(extra));
}

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const QString path = home.filePath(QStringLiteral("replay.log"));
    if (!writeLines(path, lines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    AlertQueue alerts;
    PreferencesModel preferences(CaptureGroups::builtIn(), &alerts);
    GeneralPreferences general = preferences.generalStorage();
    general.persistTilesPerApp = false;
    general.showDefaultTile = false;
    preferences.setGeneral(general);

    std::printf("%d lines, %lld bytes; lines per second by wall clock, and per second of CPU of "
                "the working thread\n%-34s %9s %9s\n",
                lines, qlonglong(QFile(path).size()), "", "wall", "cpu");

    // Eight tiles, automatic tiles switched off for the app.
    AppSettings settings(QStringLiteral("bench"));
    settings.useAutoCaptureGroups = false;
    preferences.setApps({settings});
    qint64 matched = 0;
    if (only.isEmpty() || only == "eight") {
        report("eight tiles, an item per line", lines,
               replay(path, preferences, alerts, tilePatterns));
        report("eight tiles, 256 lines per item", lines,
               replay(path, preferences, alerts, tilePatterns, 256));
    }
    if (only.isEmpty() || only == "empty") {
        report("no tiles, an item per line", lines, replay(path, preferences, alerts, {}));
        report("no tiles, 256 lines per item", lines, replay(path, preferences, alerts, {}, 256));
    }
    if (only.isEmpty()) {
        const Result result = grep(path, tilePatterns, true, &matched);
        report("grep -ciE, the eight patterns", lines, result,
               QStringLiteral("%1 lines match").arg(matched));
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (only.isEmpty() || only == "scaling") {
        QList<int> tileCounts{1, 8, 32, 128};
        if (argc > 4) {
            tileCounts.clear();
            for (const QByteArray &count : QByteArray(argv[4]).split(',')) {
                if (const int tiles = count.toInt(); tiles > 0) {
                    tileCounts.append(tiles);
                }
            }
        }
        scalingTable(preferences, std::min(lines, 200000), runs, tileCounts);
    }
    if (!only.isEmpty() && only != "auto") {
        return 0;
    }

    // An empty window with every group on: the groups fill the grid, then the tiles match.
    preferences.setApps({});
    auto groups = preferences.autoCapture();
    QStringList groupPatterns;
    for (auto &group : groups) {
        group.isEnabled = true;
        groupPatterns << group.regex;
    }
    preferences.setAutoCapture(groups);
    const Result automatic = replay(path, preferences, alerts, {});
    report("groups, an item per line", lines, automatic,
           QStringLiteral("%1 tiles made").arg(automatic.tiles));
    const Result automaticBatched = replay(path, preferences, alerts, {}, 256);
    report("groups, 256 lines per item", lines, automaticBatched,
           QStringLiteral("%1 tiles made").arg(automaticBatched.tiles));
    if (!only.isEmpty()) {
        return 0;
    }
    groupPatterns << CaptureGroups::signpost().regex;
    const Result groupsGrep = grep(path, groupPatterns, false, &matched);
    report("grep -cE, the group patterns", lines, groupsGrep,
           QStringLiteral("%1 lines match").arg(matched));
    return 0;
}
