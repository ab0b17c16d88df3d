// Start-up time of the real quorbel binary to its first tile window on screen (offscreen).
// Usage: bench_startup [runs]   (default 10). Prints median, p99 and max in ms.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so there is at least one sample for
    // at() and back() below.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString quorbel =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/quorbel"));
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        // A fresh home for each run, deleted when the iteration ends, so nothing one run saves can
        // speed up or slow down the next.
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("data/quorbel/tile-storage"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        // main() takes an absent first-run flag as true; "false" is stored beforehand so that the
        // launch is an ordinary one.
        QFile flag(
            home.filePath(QStringLiteral("data/quorbel/tile-storage/defaults-isFirstRun.json")));
        if (flag.open(QIODevice::WriteOnly)) {
            flag.write("false");
            flag.close();
        }
        const QString log = home.filePath(QStringLiteral("a.log"));
        QFile(log).open(QIODevice::WriteOnly);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        // A launch that reaches a running quorbel hands over its arguments and exits without a
        // window, so the caller's socket setting must not be inherited.
        env.remove(QStringLiteral("QUORBEL_INSTANCE_SOCKET"));
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(quorbel, {log});
        QByteArray output;
        // The tile window prints the open names when it is shown.
        while (!output.contains('[') && clock.elapsed() < 20000) {
            // Returns as soon as output arrives, so 20 ms is only the longest pause between checks
            // of the 20 s limit, not the resolution of the figure.
            process.waitForReadyRead(20);
            output += process.readAllStandardOutput();
        }
        // Taken before terminate(), so shutdown is not counted.
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        process.terminate();
        // The process should be gone before its home directory is deleted at the end of the
        // iteration.
        process.waitForFinished(10000);
    }
    std::sort(samples.begin(), samples.end());
    // The index is cut down to a whole number: with 10 runs, 0.5 * 9 = 4.5 picks index 4 and 0.99
    // * 9 = 8.91 picks index 8, the second largest sample.
    const auto at = [&](double q) {
        return samples[size_t(q * double(samples.size() - 1))];
    };
    std::printf("start-up to first window, %d runs: median %.0f ms, p99 %.0f ms, max %.0f ms\n",
                runs, at(0.5), at(0.99), samples.back());
    return 0;
}
