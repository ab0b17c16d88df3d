// The running application working off a backlog: a tile window of 3 × 3 tiles (the activity
// tile and eight hand tiles) follows a file, and 10 M lines are appended to it at once. Prints
// the lines per second until the window is idle again, the peak resident memory beside the
// idle one of the same window, and the longest stall of the GUI thread meanwhile (the largest
// gap between two turns of a 5 ms timer, less the 5 ms).
// Usage: bench_backlog [lines (default 10000000)]
#include "benchhome.h"
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/tilemodel.h"
#include "engine/tilerow.h"
#include "shell/appwindow.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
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

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The log lines, in the shapes of bench_appmodel.
std::string makeLines(long count) {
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

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace

int main(int argc, char *argv[]) {
    const BenchHome home;
    QApplication::setApplicationName(QStringLiteral("quorbel"));
    QApplication app(argc, argv);
    const long lines = argc > 1 ? std::max(1000L, std::atol(argv[1])) : 10000000L;
    // Written to a file of its own first, so the backlog's text is not part of the memory
    // measured here.
    const QString backlogPath = home.filePath("backlog.log");
    qint64 backlogBytes = 0;
    {
        const std::string backlog = makeLines(lines);
        std::ofstream(backlogPath.toStdString(), std::ios::binary)
            .write(backlog.data(), std::streamsize(backlog.size()));
        backlogBytes = qint64(backlog.size());
    }

    PreferencesModel preferences(CaptureGroups::builtIn(), &AlertQueue::shared());
    const QString log = home.filePath("bench.log");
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
    {
        QFile file(log);
        file.open(QIODevice::Append);
        file.write("cpu: 1\n");
    }
    QElapsedTimer waited;
    waited.start();
    while (activity->updatesCount() < 2 && waited.elapsed() < 20000) {
        spin(20);
    }
    spin(1000);
    const qint64 base = activity->updatesCount();
    const long idle = residentKiB();

    std::atomic<bool> sampling = true;
    std::atomic<long> peak = idle;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), residentKiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    qint64 longestStall = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestStall = std::max(longestStall, sinceTick.elapsed() - 5);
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
    sinceTick.start();
    ticker.start();
    while (activity->updatesCount() < base + lines && clock.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ticker.stop();
    writer.join();
    spin(300);
    sampling = false;
    sampler.join();
    const long after = residentKiB();

    std::printf("backlog of %ld lines (%.0f MB) appended at once to a followed file, 3x3 window\n",
                lines, double(backlogBytes) / 1e6);
    std::printf("%-28s %10.2f M lines/s (%.2f s)%s\n", "to idle", double(lines) / seconds / 1e6,
                seconds, activity->updatesCount() < base + lines ? "  (timed out)" : "");
    std::printf("%-28s %10.1f MiB\n", "idle resident memory", double(idle) / 1024);
    std::printf("%-28s %10.1f MiB (%.2f x idle)\n", "peak resident memory", double(peak) / 1024,
                double(peak) / double(idle));
    std::printf("%-28s %10.1f MiB\n", "resident after the backlog", double(after) / 1024);
    std::printf("%-28s %10lld ms\n", "longest GUI stall", qlonglong(longestStall));
    window->close();
    delete window;
    return 0;
}
