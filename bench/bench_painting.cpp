// What painting costs: tile windows on the current X server (xcb, the path a user runs), each
// following its own file through `tail -F` while a writer process appends colon-pair lines
// ("cpu: 51234", three in four lines with a pair, nine headings) at a steady rate, so every
// window fills its 3×3 grid with the automatic tiles a user gets. Measures the CPU time of this
// process (utime + stime from /proc, all its threads; the writer and the `tail` children are
// other processes) over the flood as a share of one core (also from its third second on, once
// the windows have made their tiles), and checks after the flood that every
// tile and every view shows the last value and the exact update count.
//
// Usage: bench_painting [seconds 30] [runs 3] [windows 16] [lines/s per window 10000]
//        [--kinds]   (saved layouts in place of automatic tiles: text, chart, progress, toggle and
//                     interval timer tiles beside the activity tile, each fed by its own lines)
//        [--unmapped N]   (unmaps N of the windows for the flood, as minimising does, through
//                          xdotool, and maps them again before the check)
//        [--detail]   (also the CPU of each second and the paint events per widget class; costs a
//                     little itself)
// Needs DISPLAY (run it under Xvfb); QT_QPA_PLATFORM may override the platform.
#include "benchhome.h"
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/tilemodel.h"
#include "shell/appwindow.h"
#include "storage/alertqueue.h"
#include "storage/appfilesystem.h"
#include "storage/launcharguments.h"
#include "storage/preferencesmodel.h"
#include "tiles/textview.h"
#include "tiles/tileheadlineview.h"
#include "tiles/tileview.h"
#include "uikit/palette.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Nine headings for a grid of nine cells, one of which is the window's activity tile: the
// ninth heading finds the grid full, as it does for a user with more headings than room.
constexpr std::array<const char *, 9> kHeadings = {
    "cpu", "memory", "disk", "network", "threads", "queue", "latency", "errors", "sessions"};

// With --kinds, a saved layout of eight tiles of the other five kinds beside the activity tile,
// each fed by its own lines (the interval timer by signpost texts).
struct KindTile {
    const char *type;
    const char *regex;
};
constexpr std::array<KindTile, 8> kKindTiles = {{
    {"text", "cpu\\s*\\:\\s+(.+)"},
    {"progressCircular", "load\\s*\\:\\s+(.+)"},
    {"toggle", "enabled\\s*\\:\\s+(.+)"},
    {"chart", "temperature\\s*\\:\\s+(.+)"},
    {"text", "memory\\s*\\:\\s+(.+)"},
    {"chart", "disk\\s*\\:\\s+(.+)"},
    {"progressCircular", "queue\\s*\\:\\s+(.+)"},
    {"intervalTimer", "signpostEvent:render:(.+)"},
}};

bool g_kinds = false;

// Line `i` of every file: a pair for three lines in four, a plain line for the fourth.
bool isPairLine(qint64 i) {
    return i % 4 != 3;
}
qint64 pairIndex(qint64 i) {
    return i - i / 4;
}
int headingOf(qint64 i) {
    const qint64 count = g_kinds ? qint64(kKindTiles.size()) : qint64(kHeadings.size());
    return int(pairIndex(i) % count);
}
// The value the line carries, as the tile captures it.
std::string valueText(qint64 i) {
    if (!g_kinds) {
        return std::to_string(51234 + i);
    }
    switch (headingOf(i)) {
    case 1:
    case 6:
        return std::to_string(i % 101) + "%";
    case 2:
        return (i / 700) % 2 ? "true" : "false";
    case 3:
    case 5:
        return std::to_string(i % 50);
    case 7: {
        // Intervals of about a second of signpost time, begun and ended in turn.
        const bool begins = (pairIndex(i) / 8) % 2 == 0;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", 700000000.0 + double(i) / 1000.0);
        return std::string(begins ? "begin-" : "end-") + seconds;
    }
    default:
        return std::to_string(51234 + i);
    }
}
std::string lineText(qint64 i) {
    if (!isPairLine(i)) {
        return "request served in time " + std::to_string(i) + "\n";
    }
    if (!g_kinds) {
        return std::string(kHeadings[size_t(headingOf(i))]) + ": " + valueText(i) + "\n";
    }
    static constexpr std::array<const char *, 8> prefixes = {
        "cpu: ",    "load: ", "enabled: ", "temperature: ",
        "memory: ", "disk: ", "queue: ",   "signpostEvent:render:"};
    return std::string(prefixes[size_t(headingOf(i))]) + valueText(i) + "\n";
}

// The saved layout of --kinds for the window that follows `path`.
QByteArray kindsLayout(const QString &path) {
    QJsonArray rows;
    QJsonArray row;
    QJsonObject activity{{"tileType", "activity"}, {"tileSize", "single"}, {"regex", ".+"}};
    row.append(activity);
    for (const KindTile &tile : kKindTiles) {
        if (row.size() == 3) {
            rows.append(QJsonObject{{"index", rows.size()}, {"tiles", row}});
            row = QJsonArray();
        }
        QJsonObject object{{"tileType", tile.type},
                           {"tileSize", "single"},
                           {"regex", QString::fromUtf8(tile.regex)}};
        if (QByteArray(tile.type) == "chart") {
            object.insert("historyLength", 20);
        }
        row.append(object);
    }
    rows.append(QJsonObject{{"index", rows.size()}, {"tiles", row}});
    return QJsonDocument(QJsonObject{{"processName", path}, {"tiles", rows}}).toJson();
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The writer: appends to every file at the rate, in 10 ms steps, then prints how many lines
// each file got.
int runWriter(const QString &folder, int windows, int rate, double seconds) {
    std::vector<int> fds;
    for (int w = 0; w < windows; ++w) {
        const QByteArray path =
            QDir(folder).filePath(QStringLiteral("w%1.log").arg(w)).toLocal8Bit();
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) {
            std::perror("bench_painting writer: open");
            return 1;
        }
        fds.push_back(fd);
    }
    const double start = monotonicSeconds();
    const auto total = qint64(double(rate) * seconds);
    qint64 written = 0;
    std::string chunk;
    while (written < total) {
        const double elapsed = monotonicSeconds() - start;
        const qint64 due = std::min(total, qint64(elapsed * rate));
        if (due > written) {
            chunk.clear();
            for (qint64 i = written; i < due; ++i) {
                chunk += lineText(i);
            }
            for (const int fd : fds) {
                size_t done = 0;
                while (done < chunk.size()) {
                    const ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
                    if (n < 0 && errno == EINTR) {
                        continue;
                    }
                    if (n <= 0) {
                        std::perror("bench_painting writer: write");
                        return 1;
                    }
                    done += size_t(n);
                }
            }
            written = due;
        }
        const timespec step{0, 10'000'000};
        nanosleep(&step, nullptr);
    }
    for (const int fd : fds) {
        ::close(fd);
    }
    std::printf("%lld\n", static_cast<long long>(written));
    return 0;
}

// utime + stime of this process, in seconds.
double processCpuSeconds() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray text = stat.readAll();
    // The command name may hold blanks; the fields after it are counted from its ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of the line, the 12th and 13th after the name.
    if (fields.size() < 13) {
        return 0;
    }
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++counts[watched->metaObject()->className()];
        }
        return false;
    }
    std::map<std::string, qint64> counts;
};

struct Expected {
    qint64 count = 0;
    QString last;
};

// What each heading's tile must show after `lines` lines, and how many texts there were.
std::vector<Expected> expectations(qint64 lines) {
    std::vector<Expected> expected(g_kinds ? kKindTiles.size() : kHeadings.size());
    for (qint64 i = 0; i < lines; ++i) {
        if (isPairLine(i)) {
            Expected &e = expected[size_t(headingOf(i))];
            ++e.count;
            e.last = QString::fromStdString(valueText(i));
        }
    }
    return expected;
}

// Which heading a tile follows: its automatic heading, or with --kinds its pattern.
int headingIndex(const TileModel &tile) {
    if (g_kinds) {
        for (size_t k = 0; k < kKindTiles.size(); ++k) {
            if (tile.regex() == QString::fromUtf8(kKindTiles[k].regex)) {
                return int(k);
            }
        }
        return -1;
    }
    const QString heading = tile.autoCaptureHeadline().value_or(QString());
    const auto *found = std::find(kHeadings.begin(), kHeadings.end(), heading);
    return found == kHeadings.end() ? -1 : int(found - kHeadings.begin());
}

// The differences between what the windows show and what they must show; empty when exact.
QStringList mismatches(const QList<QPointer<AppWindow>> &windows, qint64 lines,
                       qint64 activityBase) {
    const std::vector<Expected> expected = expectations(lines);
    QStringList problems;
    for (const QPointer<AppWindow> &window : windows) {
        if (!window) {
            problems << QStringLiteral("a window went away");
            continue;
        }
        const QString name = window->arguments().processName.section(u'/', -1);
        int textTiles = 0;
        for (const TileModelPtr &tile : window->appModel()->allTiles()) {
            Expected want;
            if (tile->tileType() == TileType::activity) {
                want.count = activityBase + lines;
                want.last = QString::number(want.count);
            } else {
                const int heading = headingIndex(*tile);
                if (heading < 0) {
                    problems << name + QStringLiteral(": a tile of unknown heading ") +
                                    tile->regex();
                    continue;
                }
                ++textTiles;
                want = expected[size_t(heading)];
            }
            if (tile->value() != want.last || tile->updatesCount() != want.count) {
                problems << QStringLiteral("%1: tile %2 holds %3 after %4 updates, not %5 after %6")
                                .arg(name,
                                     tile->autoCaptureHeadline().value_or(
                                         QStringLiteral("activity")),
                                     tile->value())
                                .arg(tile->updatesCount())
                                .arg(want.last)
                                .arg(want.count);
            }
        }
        const int wanted = g_kinds ? int(kKindTiles.size()) : int(kHeadings.size()) - 1;
        if (textTiles != wanted) {
            problems << QStringLiteral("%1: %2 tiles besides the activity tile, not %3")
                            .arg(name)
                            .arg(textTiles)
                            .arg(wanted);
        }
        for (const TextView *view : window->findChildren<TextView *>()) {
            if (view->model() && view->isVisible() &&
                view->displayText() != view->model()->value()) {
                problems << name + QStringLiteral(": a text view shows ") + view->displayText() +
                                QStringLiteral(" for ") + view->model()->value();
            }
        }
        for (const TileHeadlineView *caption : window->findChildren<TileHeadlineView *>()) {
            const auto *frame = qobject_cast<const TileView *>(caption->parentWidget());
            if (frame && caption->isVisible() && caption->kind() == HeadlineKind::updates &&
                caption->displayText() != frame->model()->headline()) {
                problems << name + QStringLiteral(": a caption shows ") + caption->displayText() +
                                QStringLiteral(" for ") + frame->model()->headline();
            }
        }
    }
    return problems;
}

struct RunResult {
    double corePercent = 0;
    // From the third second on, once the windows have made their tiles.
    double steadyPercent = 0;
    double seconds = 0;
    qint64 lines = 0;
    bool exact = false;
    double settleMs = 0;
};

// Unmaps or maps a window on the X server, as a window manager does when it minimises or
// restores it.
bool setMapped(const AppWindow *window, bool mapped) {
    return QProcess::execute(QStringLiteral("xdotool"),
                             {mapped ? QStringLiteral("windowmap") : QStringLiteral("windowunmap"),
                              QStringLiteral("--sync"), QString::number(window->winId())}) == 0;
}

RunResult runOnce(PreferencesModel &preferences, const QString &folder, int windowCount, int rate,
                  double seconds, int unmapped, PaintCounter *paints) {
    RunResult result;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QList<QPointer<AppWindow>> windows;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int w = 0; w < windowCount; ++w) {
        const QString path = QDir(folder).filePath(QStringLiteral("w%1.log").arg(w));
        QFile(path).open(QIODevice::WriteOnly);
        if (g_kinds) {
            if (const auto layout = AppFileSystem().path(AppFileSystem::fileName(path),
                                                         AppFileSystem::Folder::persisted)) {
                QFile file(*layout);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(kindsLayout(path));
                }
            }
        }
        LaunchArguments arguments;
        arguments.processName = path;
        auto *window = new AppWindow(arguments, &preferences, &AlertQueue::shared());
        // A 4 × 4 cascade over the screen, overlapping as many windows on one screen do.
        const int column = w % 4;
        const int row = (w / 4) % 4;
        window->move(screen.left() + column * std::max(0, (screen.width() - 600) / 3),
                     screen.top() + row * std::max(0, (screen.height() - 530) / 3));
        window->show();
        windows << window;
    }
    // Every `tail` follows its file before the flood: one line each, seen by every window.
    for (int w = 0; w < windowCount; ++w) {
        QFile file(QDir(folder).filePath(QStringLiteral("w%1.log").arg(w)));
        if (file.open(QIODevice::Append)) {
            file.write("quorbel bench ready\n");
        }
    }
    QElapsedTimer waiting;
    waiting.start();
    const auto allSawReady = [&] {
        return std::all_of(windows.cbegin(), windows.cend(), [](const QPointer<AppWindow> &w) {
            const auto tiles = w ? w->appModel()->allTiles() : QList<TileModelPtr>();
            return !tiles.isEmpty() && tiles.first()->updatesCount() >= 1;
        });
    };
    while (!allSawReady() && waiting.elapsed() < 15000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const qint64 activityBase = 1;
    // Let the windows settle to their idle state (first paints, the ready line's redraws).
    waiting.restart();
    while (waiting.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    for (int w = 0; w < std::min(unmapped, windowCount); ++w) {
        if (!setMapped(windows.at(w), false)) {
            std::fputs("bench_painting: xdotool windowunmap failed\n", stderr);
        }
    }
    waiting.restart();
    while (waiting.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (paints) {
        paints->counts.clear();
    }
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuStart = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer"), folder, QString::number(windowCount),
                  QString::number(rate), QString::number(seconds),
                  g_kinds ? QStringLiteral("kinds") : QStringLiteral("automatic")});
    QEventLoop loop;
    QObject::connect(&writer, &QProcess::finished, &loop, &QEventLoop::quit);
    constexpr int settledMs = 2000;
    double cpuSettled = -1;
    double wallSettled = 0;
    QTimer::singleShot(settledMs, &loop, [&] {
        cpuSettled = processCpuSeconds();
        wallSettled = double(wall.nsecsElapsed()) / 1e9;
    });
    // With --detail, the CPU share of each second of the flood.
    QTimer perSecond;
    QList<double> seconds_;
    double lastCpu = cpuStart;
    if (paints) {
        perSecond.setInterval(1000);
        QObject::connect(&perSecond, &QTimer::timeout, [&] {
            const double now = processCpuSeconds();
            seconds_ << 100.0 * (now - lastCpu);
            lastCpu = now;
        });
        perSecond.start();
    }
    if (writer.state() != QProcess::NotRunning) {
        loop.exec();
    }
    result.seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpuEnd = processCpuSeconds();
    result.corePercent = 100.0 * (cpuEnd - cpuStart) / result.seconds;
    result.steadyPercent = cpuSettled >= 0 && result.seconds > wallSettled
                               ? 100.0 * (cpuEnd - cpuSettled) / (result.seconds - wallSettled)
                               : result.corePercent;
    result.lines = writer.readAllStandardOutput().trimmed().toLongLong();

    for (int w = 0; w < std::min(unmapped, windowCount); ++w) {
        setMapped(windows.at(w), true);
    }
    // The flood stopped: every window catches up and its views show the last values.
    QElapsedTimer settle;
    settle.start();
    QStringList problems = mismatches(windows, result.lines, activityBase);
    while (!problems.isEmpty() && settle.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        problems = mismatches(windows, result.lines, activityBase);
    }
    // Whatever is still waiting in a limiter shows within its interval; look again after it.
    settle.restart();
    while (settle.elapsed() < 500) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    problems = mismatches(windows, result.lines, activityBase);
    result.exact = problems.isEmpty() && result.lines > 0;
    for (const QString &problem : std::as_const(problems).mid(0, 10)) {
        std::fprintf(stderr, "  not exact: %s\n", qPrintable(problem));
    }
    if (paints) {
        std::fprintf(stderr, "  %% of a core in each second:");
        for (const double share : std::as_const(seconds_)) {
            std::fprintf(stderr, " %.0f", share);
        }
        std::fprintf(stderr, "\n  paints per second of the flood:");
        for (const auto &[name, count] : paints->counts) {
            std::fprintf(stderr, " %s %.0f", name.c_str(), double(count) / result.seconds);
        }
        std::fprintf(stderr, "\n");
    }
    for (const QPointer<AppWindow> &window : std::as_const(windows)) {
        if (window) {
            window->close();
        }
    }
    settle.restart();
    while (settle.elapsed() < 500) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return result;
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[size_t(q * double(values.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc >= 6 && std::string(argv[1]) == "--writer") {
        g_kinds = argc >= 7 && std::string(argv[6]) == "kinds";
        return runWriter(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                         std::atof(argv[5]));
    }
    std::vector<std::string> positional;
    bool countPaints = false;
    int unmapped = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--detail") {
            countPaints = true;
        } else if (std::string(argv[i]) == "--kinds") {
            g_kinds = true;
        } else if (std::string(argv[i]) == "--unmapped" && i + 1 < argc) {
            unmapped = std::max(0, std::atoi(argv[++i]));
        } else {
            positional.emplace_back(argv[i]);
        }
    }
    const auto arg = [&](size_t i, double fallback) {
        return i < positional.size() ? std::atof(positional[i].c_str()) : fallback;
    };
    const double seconds = std::max(1.0, arg(0, 30));
    const int runs = std::max(1, int(arg(1, 3)));
    const int windowCount = std::max(1, int(arg(2, 16)));
    const int rate = std::max(1, int(arg(3, 10000)));

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("bench_painting: needs an X server (DISPLAY), e.g. under Xvfb\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    const BenchHome home;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Palette::applyAppearanceFromEnvironment();
    PreferencesModel preferences(CaptureGroups::builtIn(), &AlertQueue::shared());
    PaintCounter counter;
    if (countPaints) {
        app.installEventFilter(&counter);
    }

    std::printf("painting: %d windows × %d lines/s for %.0f s on %s, %d runs", windowCount, rate,
                seconds, qPrintable(QGuiApplication::platformName()), runs);
    std::printf(g_kinds ? ", saved layouts of the six kinds" : ", automatic tiles");
    if (unmapped > 0) {
        std::printf(", %d windows unmapped during the flood", unmapped);
    }
    std::printf("\n");
    std::vector<double> percents;
    std::vector<double> steady;
    bool allExact = true;
    for (int run = 0; run < runs; ++run) {
        // Files of new names each run: a window for a name seen before would restore the
        // tiles it saved instead of making them from the flood.
        const RunResult r =
            runOnce(preferences, home.filePath(QStringLiteral("logs-%1").arg(run)), windowCount,
                    rate, seconds, unmapped, countPaints ? &counter : nullptr);
        std::printf("  run %d: %.1f %% of a core over %.1f s (%.1f %% after the first 2 s), %lld "
                    "lines a window, values %s\n",
                    run + 1, r.corePercent, r.seconds, r.steadyPercent,
                    static_cast<long long>(r.lines), r.exact ? "exact" : "NOT EXACT");
        std::fflush(stdout);
        percents.push_back(r.corePercent);
        steady.push_back(r.steadyPercent);
        allExact = allExact && r.exact;
    }
    std::printf("CPU of the app, %% of one core: min %.1f, median %.1f, max %.1f (goal ≤ 25); "
                "after the first 2 s: min %.1f, median %.1f, max %.1f; values after the flood: "
                "%s\n",
                *std::min_element(percents.begin(), percents.end()), quantile(percents, 0.5),
                *std::max_element(percents.begin(), percents.end()),
                *std::min_element(steady.begin(), steady.end()), quantile(steady, 0.5),
                *std::max_element(steady.begin(), steady.end()), allExact ? "exact" : "NOT EXACT");
    return allExact ? 0 : 1;
}
