// Start-up time of the real quorbel binary, from exec to its first window mapped on the X
// server, against a hello-world Qt Widgets window that the benchmark builds beside it
// (bench_startup_hello, linked with Qt Widgets only). Runs under the current DISPLAY (Xvfb is
// enough). Every quorbel run gets fresh data, settings and runtime folders that an earlier,
// unmeasured run has already used, as on any start after the first.
// Usage: bench_startup [runs] [other quorbel binary...]   (default 15 runs). Prints min, median
// and max in ms and the ratio of the medians, for a launch with a log file (the tile window) and
// without (the welcome window). Further binaries (say, a copy of an earlier build) are measured
// in the same rounds, so a change is compared within one busy or quiet stretch of the machine.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace {

/// Watches the root window of the display for a newly mapped top-level window.
class MapWatcher final {
public:
    MapWatcher() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    MapWatcher(const MapWatcher &) = delete;
    MapWatcher &operator=(const MapWatcher &) = delete;

    bool ok() const { return m_ok; }

    /// Drops whatever arrived before.
    void drain() {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            std::free(event);
        }
    }

    /// Waits for the first MapNotify of a child of the root; false after `timeoutMs`.
    bool waitForMap(const QElapsedTimer &clock, qint64 timeoutMs) {
        while (clock.elapsed() < timeoutMs) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                if (xcb_connection_has_error(m_connection) != 0) {
                    return false;
                }
                // A short sleep keeps the watcher off the cores the launch needs while it
                // costs at most 0.2 ms of resolution.
                struct timespec pause {
                    0, 200000
                };
                nanosleep(&pause, nullptr);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<xcb_map_notify_event_t *>(event)->event == m_root;
            std::free(event);
            if (mapped) {
                return true;
            }
        }
        return false;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_ok = false;
};

struct Figures {
    double min = 0;
    double median = 0;
    double max = 0;
};

Figures figures(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) {
        return {};
    }
    return {samples.front(), samples[samples.size() / 2], samples.back()};
}

/// Exec to first map of `program arguments`, in ms; negative when nothing mapped in 20 s.
double timeToFirstMap(MapWatcher &watcher, const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    watcher.drain();
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    const bool mapped = watcher.waitForMap(clock, 20000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return mapped ? ms : -1;
}

/// Fresh folders for one quorbel run that is not the first one.
class RunHome final {
public:
    RunHome() {
        QDir(m_dir.path()).mkpath(QStringLiteral("data/quorbel/tile-storage"));
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        QFile flag(
            m_dir.filePath(QStringLiteral("data/quorbel/tile-storage/defaults-isFirstRun.json")));
        if (flag.open(QIODevice::WriteOnly)) {
            flag.write("false");
        }
        QFile(logFile()).open(QIODevice::WriteOnly);
    }

    QString logFile() const { return m_dir.filePath(QStringLiteral("a.log")); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        env.remove(QStringLiteral("QUORBEL_INSTANCE_SOCKET"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("bench_startup: needs an X server (DISPLAY), e.g. Xvfb :14 & DISPLAY=:14\n",
                   stderr);
        return 1;
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString hello = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("bench_startup_hello"));
    QStringList programs{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/quorbel"))};
    for (int i = 2; i < argc; ++i) {
        programs.append(QString::fromLocal8Bit(argv[i]));
    }
    MapWatcher watcher;
    if (!watcher.ok()) {
        std::fputs("bench_startup: cannot reach the X server\n", stderr);
        return 1;
    }

    std::vector<double> helloRuns;
    std::vector<std::vector<double>> fileRuns(std::size_t(programs.size()));
    std::vector<std::vector<double>> welcomeRuns(std::size_t(programs.size()));
    // One warm-up of each, then the launches interleaved so that a busy moment of the machine
    // touches all of them alike.
    for (int run = -1; run < runs; ++run) {
        const RunHome helloHome;
        const double helloMs = timeToFirstMap(watcher, hello, {}, helloHome.environment());
        if (helloMs < 0) {
            std::fputs("bench_startup: a launch mapped no window within 20 s\n", stderr);
            return 1;
        }
        if (run >= 0) {
            helloRuns.push_back(helloMs);
        }
        for (qsizetype p = 0; p < programs.size(); ++p) {
            const QString &quorbel = programs.at(p);
            const RunHome fileHome;
            const QStringList file{fileHome.logFile()};
            timeToFirstMap(watcher, quorbel, file, fileHome.environment()); // the earlier run
            const double fileMs = timeToFirstMap(watcher, quorbel, file, fileHome.environment());
            const RunHome welcomeHome;
            timeToFirstMap(watcher, quorbel, {}, welcomeHome.environment()); // the earlier run
            const double welcomeMs =
                timeToFirstMap(watcher, quorbel, {}, welcomeHome.environment());
            if (fileMs < 0 || welcomeMs < 0) {
                std::fputs("bench_startup: a launch mapped no window within 20 s\n", stderr);
                return 1;
            }
            if (run >= 0) {
                fileRuns[std::size_t(p)].push_back(fileMs);
                welcomeRuns[std::size_t(p)].push_back(welcomeMs);
            }
        }
    }
    const Figures helloFigures = figures(helloRuns);
    const auto print = [&](const char *what, const std::vector<double> &samples) {
        const Figures f = figures(samples);
        std::printf("%-34s min %6.1f  median %6.1f  max %6.1f ms   median ratio %.2fx\n", what,
                    f.min, f.median, f.max, f.median / helloFigures.median);
    };
    std::printf("exec to first window mapped, %d runs each (goal: ratio <= 1.50x)\n", runs);
    print("hello-world Qt Widgets window", helloRuns);
    for (qsizetype p = 0; p < programs.size(); ++p) {
        if (programs.size() > 1) {
            std::printf("%s\n", qPrintable(programs.at(p)));
        }
        print("quorbel with a log file (tile)", fileRuns[std::size_t(p)]);
        print("quorbel without arguments (welcome)", welcomeRuns[std::size_t(p)]);
    }
    return 0;
}
