// Replays generated log lines through a window controller, as its log source delivers them
// (one main-queue item per line), and prints lines per second for two set-ups beside
// `grep -cE` over the same file and patterns.
// Usage: bench_appmodel [lines (default 1000000)] [eight|direct|auto (one set-up alone, for
// profiling)]

#include "engine/appmodel.h"
#include "engine/autocapturegroup.h"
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

struct Result {
    double seconds = 0;
    qint64 tiles = 0;
};

Result replay(const QString &path, PreferencesModel &preferences, AlertQueue &alerts,
              const QStringList &patterns) {
    AppModel model;
    model.setShouldUpdate(false);
    model.setProcessName(QStringLiteral("bench"));
    model.setPreferences(&preferences);
    model.setAlertQueue(&alerts);
    auto provider = std::make_unique<ReplayInputProvider>(path);
    ReplayInputProvider *source = provider.get();
    bool finished = false;
    source->setFinished([&] { finished = true; });
    model.setInputProvider(std::move(provider));
    if (!patterns.isEmpty()) {
        auto *row = new TileRow(0);
        QList<TileModelPtr> tiles;
        for (const QString &pattern : patterns) {
            auto tile = TileModel::create();
            tile->setRegex(pattern);
            tiles.append(tile);
        }
        row->setTiles(tiles);
        model.setTiles({row});
    }
    model.setShouldUpdate(true);

    QElapsedTimer timer;
    timer.start();
    model.startInput();
    QEventLoop loop;
    while (!finished) {
        loop.processEvents(QEventLoop::AllEvents);
    }
    // The values captured from the last lines are still queued; they are part of the work.
    MainQueue::runPending();
    Result result;
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    result.tiles = model.allTiles().size();
    model.shutdown();
    return result;
}

// The controller alone: the same texts handed straight to AppModel::process, without the
// source's thread and main-queue items (their captured values still go through the queue).
double direct(const QString &path, PreferencesModel &preferences, const QStringList &patterns) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    QStringList texts;
    while (!file.atEnd()) {
        texts.append(QString::fromUtf8(file.readLine()).trimmed());
    }
    AppModel model;
    model.setShouldUpdate(false);
    model.setProcessName(QStringLiteral("bench"));
    model.setPreferences(&preferences);
    auto *row = new TileRow(0);
    QList<TileModelPtr> tiles;
    for (const QString &pattern : patterns) {
        auto tile = TileModel::create();
        tile->setRegex(pattern);
        tiles.append(tile);
    }
    row->setTiles(tiles);
    model.setTiles({row});
    model.setShouldUpdate(true);
    QElapsedTimer timer;
    timer.start();
    for (const QString &text : std::as_const(texts)) {
        model.process(text);
    }
    MainQueue::runPending();
    return double(timer.nsecsElapsed()) / 1e9;
}

double grepSeconds(const QString &path, const QStringList &patterns, bool ignoreCase,
                   qint64 *count) {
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
    QProcess grep;
    QElapsedTimer timer;
    timer.start();
    grep.start(QStringLiteral("grep"), arguments);
    grep.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *count = grep.readAllStandardOutput().trimmed().toLongLong();
    return seconds;
}

void report(const char *name, qint64 lines, double seconds, const char *extra) {
    std::printf("%-34s %10.0f lines/s  (%.3f s)%s\n", name, double(lines) / seconds, seconds,
                extra);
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
    PreferencesModel preferences(AutoCaptureGroup::builtIn(), &alerts);
    GeneralPreferences general = preferences.generalStorage();
    general.persistTilesPerApp = false;
    general.showDefaultTile = false;
    preferences.setGeneral(general);

    std::printf("%d lines, %lld bytes\n", lines, qlonglong(QFile(path).size()));

    // Eight tiles, automatic tiles switched off for the app.
    AppSettings settings(QStringLiteral("bench"));
    settings.useAutoCaptureGroups = false;
    preferences.setApps({settings});
    qint64 matched = 0;
    if (only.isEmpty() || only == "eight") {
        const Result eight = replay(path, preferences, alerts, tilePatterns);
        report("AppModel, eight tiles", lines, eight.seconds, "");
    }
    if (only.isEmpty() || only == "direct") {
        report("AppModel::process alone, eight", lines, direct(path, preferences, tilePatterns),
               "");
    }
    if (only.isEmpty()) {
        const double grepEight = grepSeconds(path, tilePatterns, true, &matched);
        report("grep -ciE, the eight patterns", lines, grepEight,
               qPrintable(QStringLiteral("  %1 lines matched").arg(matched)));
    }
    if (only == "empty") {
        const Result none = replay(path, preferences, alerts, {});
        report("AppModel, no tiles (delivery alone)", lines, none.seconds, "");
    }
    if (only == "eight" || only == "direct" || only == "empty") {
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
    report("AppModel, auto-capture groups", lines, automatic.seconds,
           qPrintable(QStringLiteral("  %1 tiles made").arg(automatic.tiles)));
    if (!only.isEmpty()) {
        return 0;
    }
    groupPatterns << AutoCaptureGroup::signpost().regex;
    const double grepGroups = grepSeconds(path, groupPatterns, false, &matched);
    report("grep -cE, the group patterns", lines, grepGroups,
           qPrintable(QStringLiteral("  %1 lines matched").arg(matched)));
    return 0;
}
