// Replays generated log lines through a window controller, as its log source delivers them
// (one main-queue item per line), and prints lines per second for two set-ups beside
// `grep -cE` over the same file and patterns. Then a scaling table: 1, 8, 32 and 128 tiles on
// lines that hit a tile densely or sparsely, the engine (AppModel::processLine, as a followed
// file hands its lines over, value writes included) beside two limits measured in the same
// run on the same lines and patterns: PCRE2 (JIT) alone, every pattern on every line, and the
// Hyperscan prefilter with PCRE2 for the patterns it lets through; both make the QString of
// each captured value, as the engine must.
// Usage: bench_appmodel [lines (default 1000000)] [eight|direct|auto|scaling (one set-up
// alone, for profiling)] [runs of the scaling table (default 5)] [its tile counts (default
// 1,8,32,128)]

#include "engine/appmodel.h"
#include "engine/autocapturegroup.h"
#include "engine/capturegroups.h"
#include "engine/linescanner.h"
#include "engine/prefilter.h"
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
#include <string>
#include <sys/resource.h>
#include <vector>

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

// The controller alone: the same texts handed straight to AppModel::process, without the
// source's thread and main-queue items (their captured values still go through the queue).
Result direct(const QString &path, PreferencesModel &preferences, const QStringList &patterns) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList texts;
    while (!file.atEnd()) {
        texts.append(QString::fromUtf8(file.readLine()).trimmed());
    }
    AppModel model;
    model.setShouldUpdate(false);
    model.setProcessName(QStringLiteral("bench"));
    model.setPreferences(&preferences);
    model.setTiles({rowOf(patterns)});
    model.setShouldUpdate(true);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuSeconds();
    for (const QString &text : std::as_const(texts)) {
        model.process(text);
    }
    MainQueue::runPending();
    return {double(timer.nsecsElapsed()) / 1e9, threadCpuSeconds() - cpuStart, 8};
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

// PCRE2 alone: every pattern on every line, the QString of each captured value.
double pcreAlone(const std::vector<Regex> &regexes, const std::vector<std::string> &lines,
                 qint64 *values) {
    qint64 made = 0;
    const double seconds = secondsOf([&] {
        for (const std::string &line : lines) {
            for (const Regex &regex : regexes) {
                if (const auto found = regex.find(line, 1); found.groupSet) {
                    const QString value =
                        QString::fromUtf8(found.group.data(), qsizetype(found.group.size()));
                    made += value.size() > 0 ? 1 : 0;
                }
            }
        }
    });
    *values = made;
    return seconds;
}

// The prefilter scans each line; PCRE2 runs for the patterns it lets through.
double prefiltered(const Prefilter &prefilter, const std::vector<Regex> &regexes,
                   const std::vector<std::string> &lines, qint64 *values) {
    qint64 made = 0;
    std::vector<unsigned> candidates;
    std::vector<std::size_t> refused;
    for (std::size_t i = 0; i < regexes.size(); ++i) {
        if (!prefilter.accepts(int(i))) {
            refused.push_back(i);
        }
    }
    std::vector<std::size_t> tried;
    const double seconds = secondsOf([&] {
        for (const std::string &line : lines) {
            candidates.clear();
            prefilter.scan(line, candidates);
            tried.assign(refused.begin(), refused.end());
            tried.insert(tried.end(), candidates.begin(), candidates.end());
            for (const std::size_t i : tried) {
                if (const auto found = regexes[i].find(line, 1); found.groupSet) {
                    const QString value =
                        QString::fromUtf8(found.group.data(), qsizetype(found.group.size()));
                    made += value.size() > 0 ? 1 : 0;
                }
            }
        }
    });
    *values = made;
    return seconds;
}

// The engine: a window controller with one tile per pattern, given the lines as a followed
// file's source gives them; its value writes are drained as the window's event loop would,
// every 1024 lines.
double engine(PreferencesModel &preferences, const QStringList &patterns,
              const std::vector<std::string> &lines, qint64 *values, bool *usedPrefilter) {
    AppModel model;
    model.setShouldUpdate(false);
    model.setProcessName(QStringLiteral("bench"));
    model.setPreferences(&preferences);
    model.setTiles({rowOf(patterns)});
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
    *usedPrefilter = model.matcher().usedPrefilter();
    qint64 total = 0;
    for (const auto &tile : model.allTiles()) {
        total += tile->updatesCount();
    }
    *values = total;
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

void scalingTable(PreferencesModel &preferences, int lineCount, int runs,
                  const QList<int> &tileCounts) {
    std::printf("\nscaling: %d lines per run, %d runs; median lines per second (M), and the "
                "engine's ratio to the better limit as min/median/max\n",
                lineCount, runs);
    std::printf("%6s %-7s %9s %9s %9s  %-20s %s\n", "tiles", "hits", "engine", "pcre2", "hs+pcre2",
                "engine/best", "notes");
    for (const int tiles : tileCounts) {
        const QStringList patterns = scalingPatterns(tiles);
        std::vector<Regex> regexes;
        for (const QString &pattern : patterns) {
            regexes.push_back(Regex::compile(pattern, Regex::CaseSensitivity::Insensitive));
        }
        const auto built = std::chrono::steady_clock::now();
        const std::shared_ptr<Prefilter> prefilter = Prefilter::build(patterns);
        const double compileMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built)
                .count();
        for (const bool dense : {true, false}) {
            const std::vector<std::string> lines = scalingLines(tiles, dense, lineCount);
            std::vector<double> engineRates, pcreRates, hsRates, ratios;
            qint64 engineValues = 0, pcreValues = 0, hsValues = 0;
            bool usedPrefilter = false;
            for (int run = 0; run < runs; ++run) {
                const double e =
                    engine(preferences, patterns, lines, &engineValues, &usedPrefilter);
                const double p = pcreAlone(regexes, lines, &pcreValues);
                const double h = prefilter ? prefiltered(*prefilter, regexes, lines, &hsValues) : p;
                engineRates.push_back(double(lineCount) / e / 1e6);
                pcreRates.push_back(double(lineCount) / p / 1e6);
                hsRates.push_back(double(lineCount) / h / 1e6);
                ratios.push_back(std::min(p, h) / e);
            }
            const Spread ratio = spreadOf(ratios);
            const QString notes =
                QStringLiteral("%1 values%2%3; db %4 ms")
                    .arg(engineValues)
                    .arg(engineValues == pcreValues && (!prefilter || hsValues == pcreValues)
                             ? QString()
                             : QStringLiteral(" (limits: %1/%2)").arg(pcreValues).arg(hsValues))
                    .arg(usedPrefilter ? QStringLiteral(", prefiltered") : QString())
                    .arg(compileMs, 0, 'f', 1);
            std::printf("%6d %-7s %9.2f %9.2f %9.2f  %.2f/%.2f/%.2f       %s\n", tiles,
                        dense ? "dense" : "sparse", spreadOf(engineRates).median,
                        spreadOf(pcreRates).median, spreadOf(hsRates).median, ratio.min,
                        ratio.median, ratio.max, qPrintable(notes));
            std::fflush(stdout);
        }
    }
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
    if (only.isEmpty() || only == "direct") {
        report("eight tiles, AppModel::process", lines, direct(path, preferences, tilePatterns));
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
                tileCounts.append(std::max(1, count.toInt()));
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
