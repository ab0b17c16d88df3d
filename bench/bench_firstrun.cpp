// Memory of the first run: the real quorbel binary on the current display (DISPLAY), once with
// a fresh home, where it opens the onboarding, and once with a home that has run before, where
// it opens the welcome window. Each waits until its window is on screen and then idles (the
// onboarding moves to its first step and plays its clip), and reads the resident set size from
// /proc/PID/status.
// Usage: bench_firstrun [runs] [idle-ms]   (default 5 runs, 3000 ms). Prints both figures and
// their ratio, min/median/max over the runs. Goal: onboarding ≤ 1.5× the welcome window.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// VmRSS of `pid` in MiB, or none once the process is gone.
std::optional<double> residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').constFirst().toDouble() / 1024.0;
        }
    }
    return std::nullopt;
}

// Starts quorbel in a home of its own, waits for the window titled `title` and then `idleMs`,
// and returns its resident size; none when the window never came.
std::optional<double> idleResident(const QString &quorbel, bool firstRun, const QString &title,
                                   int idleMs) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("data/quorbel/tile-storage"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!firstRun) {
        QFile flag(
            home.filePath(QStringLiteral("data/quorbel/tile-storage/defaults-isFirstRun.json")));
        if (flag.open(QIODevice::WriteOnly)) {
            flag.write("false");
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QUORBEL_PRINT_WINDOWS"), QStringLiteral("1"));
    env.remove(QStringLiteral("QUORBEL_INSTANCE_SOCKET"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(quorbel, {});
    QByteArray errors;
    QElapsedTimer clock;
    clock.start();
    const QByteArray wanted = '"' + title.toUtf8() + '"';
    while (!errors.contains(wanted) && clock.elapsed() < 20000 &&
           process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        errors += process.readAllStandardError();
    }
    std::optional<double> resident;
    if (errors.contains(wanted)) {
        QThread::msleep(static_cast<unsigned long>(idleMs));
        resident = residentMiB(process.processId());
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return resident;
}

struct Spread {
    double min;
    double median;
    double max;
};

Spread spread(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2], samples.back()};
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int idleMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3000;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("bench_firstrun: needs an X display (DISPLAY), e.g. a private Xvfb\n", stderr);
        return 2;
    }
    const QString quorbel =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/quorbel"));
    std::vector<double> onboarding;
    std::vector<double> welcome;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const auto first =
            idleResident(quorbel, true, QStringLiteral("quorbel onboarding"), idleMs);
        const auto later =
            idleResident(quorbel, false, QStringLiteral("Welcome to quorbel"), idleMs);
        if (!first || !later) {
            std::fprintf(stderr, "bench_firstrun: run %d: a window did not appear\n", run + 1);
            return 1;
        }
        onboarding.push_back(*first);
        welcome.push_back(*later);
        ratios.push_back(*first / *later);
    }
    const Spread a = spread(onboarding);
    const Spread b = spread(welcome);
    const Spread r = spread(ratios);
    std::printf("idle RSS after %d ms, %d runs (min / median / max):\n", idleMs, runs);
    std::printf("  onboarding open      %6.1f / %6.1f / %6.1f MiB\n", a.min, a.median, a.max);
    std::printf("  welcome window open  %6.1f / %6.1f / %6.1f MiB\n", b.min, b.median, b.max);
    std::printf("  ratio                %6.2f / %6.2f / %6.2f   (goal: <= 1.50)\n", r.min, r.median,
                r.max);
    return 0;
}
