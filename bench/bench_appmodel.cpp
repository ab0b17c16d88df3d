// Replays generated log lines through a window controller, as its log source delivers them
// (one main-queue item per line), and prints lines per second for two set-ups beside
// `grep -cE` over the same file and patterns.
// Usage: bench_appmodel [lines (default 1000000)] [eight|direct|auto (one set-up alone, for
// profiling)]

#include "engine/appmodel.h"
#include "engine/capturegroups.h"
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

#include <cstdio>
#include <ctime>

#include <sys/resource.h>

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
