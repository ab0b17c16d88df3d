// The running application working off a backlog: a tile window of 3 × 3 tiles follows a file,
// and 10 M lines are appended to it at once. Two windows, each in the same run:
// - hand tiles: the activity tile and eight hand-made patterns over lines of five shapes;
// - automatic tiles: the nine tiles the colon-pair group makes from lines such as
//   "cpu: 51234" (three in four lines hit a tile; the rest name headings the full grid has no
//   room for), beside `grep -ciP` with the nine tiles' patterns as one alternation over the
//   same lines, which also checks the count.
// Each prints the lines per second until the window is idle again, the peak resident memory
// beside the idle one of the same window, and the longest stall of the GUI thread meanwhile
// (the largest gap between two turns of a 5 ms timer, less the 5 ms).
// Usage: bench_backlog [lines (default 10000000)] [hand|auto (one window alone)]
#include "benchhome.h"
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/tilemodel.h"
#include "engine/tilerow.h"
#include "shell/appwindow.h"
#include "storage/alertqueue.h"
#include "storage/generalpreferences.h"
#include "storage/preferencesmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char *const headings[] = {"cpu",  "memory", "latency", "queue",   "retries", "sessions",
                                "temp", "errors", "disk",    "threads", "uptime",  "cache"};
const QStringList tilePatterns = {
    "cpu: ([0-9]+)",     "memory: ([0-9]+)",    "latency = ([0-9.]+)", "\\[queue\\] ([0-9]+)",
    "retries '([^']+)'", "sessions = ([0-9]+)", "temp: ([0-9.]+)",     "\\[errors\\] ([0-9]+)"};
// The automatic window: the first nine headings get a tile, the last three find the grid full.
constexpr int kTileHeadings = 9;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The log lines of the hand window, in the shapes of bench_appmodel.
std::string makeMixedLines(long count) {
    std::mt19937 random(42);
    std::string text;
    text.reserve(std::size_t(count) * 28);
    for (long i = 0; i < count; ++i) {
        const std::string heading = headings[random() % std::size(headings)];
        const std::string number = std::to_string(random() % 100000);
        switch (random() % 5) {
        case 0:
            text += heading + ": " + number;
            break;
        case 1:
            text += heading + " = " + number;
            break;
        case 2:
            text += '[' + heading + "] " + number;
            break;
        case 3:
            text += heading + " '" + number + '\'';
            break;
        default:
            text += "request " + number + " finished for " + heading;
            break;
        }
        text += '\n';
    }
    return text;
}

// Colon pairs: three in four name one of the nine tiles' headings. `hits` counts those.
std::string makeColonLines(long count, long &hits) {
    std::mt19937 random(7);
    std::string text;
    text.reserve(std::size_t(count) * 16);
    hits = 0;
    for (long i = 0; i < count; ++i) {
        const bool hit = random() % 4 != 0;
        const std::size_t heading =
            hit ? random() % kTileHeadings
                : kTileHeadings + random() % (std::size(headings) - kTileHeadings);
        hits += hit ? 1 : 0;
        text += headings[heading];
        text += ": ";
        text += std::to_string(random() % 100000);
        text += '\n';
    }
    return text;
}

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void append(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    file.open(QIODevice::Append);
    file.write(bytes);
}

// Waits for the condition, at most `ms`.
bool waitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
        spin(20);
    }
    return done();
}

struct Outcome {
    double seconds = 0;
    bool timedOut = false;
    long idle = 0;
    long peak = 0;
    long after = 0;
    qint64 longestStall = 0;
};

// Appends the backlog to the followed file at once and runs the window until `done`.
Outcome workOff(const QString &backlogPath, const QString &log, const std::function<bool()> &done) {
    Outcome outcome;
    outcome.idle = residentKiB();
    std::atomic<bool> sampling = true;
    std::atomic<long> peak = outcome.idle;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), residentKiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        outcome.longestStall = std::max(outcome.longestStall, sinceTick.elapsed() - 5);
        sinceTick.start();
    });

    QElapsedTimer clock;
    clock.start();
    std::thread writer([&] {
        // At once, as fast as the disk takes it, as a program that dumps its backlog.
        std::ifstream from(backlogPath.toStdString(), std::ios::binary);
        std::ofstream file(log.toStdString(), std::ios::app | std::ios::binary);
        std::vector<char> chunk(1 << 20);
        while (from.read(chunk.data(), std::streamsize(chunk.size())) || from.gcount() > 0) {
            file.write(chunk.data(), from.gcount());
        }
    });
    // The window's own event loop, as the application runs it: it sleeps while nothing is due,
    // and the ticker looks at `done` between turns.
    QEventLoop loop;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= 600000) {
            outcome.seconds = double(clock.nsecsElapsed()) / 1e9;
            loop.quit();
        }
    });
    sinceTick.start();
    ticker.start();
    loop.exec();
    outcome.timedOut = !done();
    ticker.stop();
    writer.join();
    spin(300);
    sampling = false;
    sampler.join();
    outcome.peak = peak;
    outcome.after = residentKiB();
    return outcome;
}

void print(const char *title, long lines, qint64 bytes, const Outcome &outcome) {
    std::printf("%s: backlog of %ld lines (%.0f MB) appended at once to a followed file\n", title,
                lines, double(bytes) / 1e6);
    std::printf("  %-28s %10.2f M lines/s (%.2f s)%s\n", "to idle",
                double(lines) / outcome.seconds / 1e6, outcome.seconds,
                outcome.timedOut ? "  (timed out)" : "");
    std::printf("  %-28s %10.1f MiB\n", "idle resident memory", double(outcome.idle) / 1024);
    std::printf("  %-28s %10.1f MiB (%.2f x idle)\n", "peak resident memory",
                double(outcome.peak) / 1024, double(outcome.peak) / double(outcome.idle));
    std::printf("  %-28s %10.1f MiB\n", "resident after the backlog", double(outcome.after) / 1024);
    std::printf("  %-28s %10lld ms\n", "longest GUI stall", qlonglong(outcome.longestStall));
}

qint64 writeFile(const QString &path, const std::string &text) {
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(text.data(), std::streamsize(text.size()));
    return qint64(text.size());
}

int handWindow(const BenchHome &home, PreferencesModel &preferences, long lines) {
    // Written to a file of its own first, so the backlog's text is not part of the memory
    // measured here.
    const QString backlogPath = home.filePath(QStringLiteral("hand-backlog.log"));
    const qint64 backlogBytes = writeFile(backlogPath, makeMixedLines(lines));

    const QString log = home.filePath(QStringLiteral("hand.log"));
    QFile(log).open(QIODevice::WriteOnly);
    auto *window = new AppWindow(LaunchArguments{log, {}}, &preferences, &AlertQueue::shared());
    window->show();
    spin(200);
    AppModel *model = window->appModel();
    TileModelPtr activity;
    for (const auto &tile : model->allTiles()) {
        if (tile->tileType() == TileType::activity) {
            activity = tile;
        }
    }
    if (!activity) {
        std::fprintf(stderr, "no activity tile\n");
        return 1;
    }
    QList<TileModelPtr> hand;
    for (const QString &pattern : tilePatterns) {
        auto tile = TileModel::create();
        tile->setRegex(pattern);
        hand.append(tile);
    }
    model->setTiles({new TileRow(0, {activity, hand[0], hand[1]}),
                     new TileRow(1, {hand[2], hand[3], hand[4]}),
                     new TileRow(2, {hand[5], hand[6], hand[7]})});
    // tail -F attaches after a moment: one line, then wait for it.
    append(log, "cpu: 1\n");
    waitFor([&] { return activity->updatesCount() >= 2; }, 20000);
    spin(1000);
    const qint64 base = activity->updatesCount();
    const Outcome outcome =
        workOff(backlogPath, log, [&] { return activity->updatesCount() >= base + lines; });
    print("hand tiles (the activity tile and eight patterns), 3x3 window", lines, backlogBytes,
          outcome);
    window->close();
    delete window;
    return 0;
}

// `grep -ciP` over the file: the seconds it took and the count it printed.
std::pair<double, long> grepCount(const QString &pattern, const QString &path) {
    QProcess grep;
    QElapsedTimer clock;
    clock.start();
    grep.start(QStringLiteral("grep"), {QStringLiteral("-ciP"), pattern, path});
    grep.waitForFinished(-1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return {seconds, grep.readAllStandardOutput().trimmed().toLong()};
}

int automaticWindow(const BenchHome &home, PreferencesModel &preferences, long lines) {
    long hits = 0;
    const QString backlogPath = home.filePath(QStringLiteral("auto-backlog.log"));
    const qint64 backlogBytes = writeFile(backlogPath, makeColonLines(lines, hits));

    GeneralPreferences general = preferences.general();
    const GeneralPreferences before = general;
    general.showDefaultTile = false;
    general.persistTilesPerApp = false;
    general.maximumColumns = 3;
    general.maximumRows = 3;
    preferences.setGeneral(general);
    preferences.setAutoCaptureEnabled(QStringLiteral("colon-pair"), true);

    const QString log = home.filePath(QStringLiteral("auto.log"));
    QFile(log).open(QIODevice::WriteOnly);
    auto *window = new AppWindow(LaunchArguments{log, {}}, &preferences, &AlertQueue::shared());
    window->show();
    spin(200);
    AppModel *model = window->appModel();
    // The first line of each heading makes its tile; tail -F attaches after a moment, so the
    // lines go again until the grid is there.
    QByteArray first;
    for (int i = 0; i < kTileHeadings; ++i) {
        first += QByteArray(headings[i]) + ": 1\n";
    }
    const auto total = [&] {
        qint64 sum = 0;
        for (const auto &tile : model->allTiles()) {
            sum += tile->updatesCount();
        }
        return sum;
    };
    append(log, first);
    if (!waitFor([&] { return model->allTiles().size() == kTileHeadings; }, 20000)) {
        std::fprintf(stderr, "the automatic tiles were not made (%lld tiles)\n",
                     qlonglong(model->allTiles().size()));
        return 1;
    }
    spin(1000);
    QStringList patterns;
    for (const auto &tile : model->allTiles()) {
        patterns.append(tile->regex());
    }
    const QString alternation = patterns.join(u'|');
    const qint64 base = total();

    const auto [grepBefore, grepHits] = grepCount(alternation, backlogPath);
    const Outcome outcome = workOff(backlogPath, log, [&] { return total() >= base + hits; });
    const auto [grepAfter, grepHitsAfter] = grepCount(alternation, backlogPath);
    const double grepSeconds = std::min(grepBefore, grepAfter);

    print("automatic tiles (nine from the colon-pair group), 3x3 window", lines, backlogBytes,
          outcome);
    std::printf("  %-28s %10lld of %ld lines\n", "values taken", qlonglong(total() - base), hits);
    std::printf("  %-28s %10.2f M lines/s (%.2f s; %.2f s the other run), %ld lines matched%s\n",
                "grep -ciP, nine patterns", double(lines) / grepSeconds / 1e6, grepSeconds,
                std::max(grepBefore, grepAfter), grepHits,
                grepHits == hits && grepHitsAfter == hits ? "" : "  (COUNT DIFFERS)");
    std::printf("  %-28s %10.2f x grep -ciP\n", "window / grep", grepSeconds / outcome.seconds);
    window->close();
    delete window;
    preferences.setGeneral(before);
    preferences.setAutoCaptureEnabled(QStringLiteral("colon-pair"), false);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    const BenchHome home;
    QApplication::setApplicationName(QStringLiteral("quorbel"));
    QApplication app(argc, argv);
    const long lines = argc > 1 ? std::max(1000L, std::atol(argv[1])) : 10000000L;
    const char *only = argc > 2 ? argv[2] : "";
    PreferencesModel preferences(CaptureGroups::builtIn(), &AlertQueue::shared());
    if (std::strcmp(only, "auto") != 0) {
        if (const int failed = handWindow(home, preferences, lines)) {
            return failed;
        }
    }
    if (std::strcmp(only, "hand") != 0) {
        if (const int failed = automaticWindow(home, preferences, lines)) {
            return failed;
        }
    }
    return 0;
}
