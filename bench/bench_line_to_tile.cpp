// Line appended to a followed file → the tile's value changed, inside a running tile window,
// paired with the same line appended to another file read through `tail -F | cat` (the
// baseline: what following a file costs at all). Usage: bench_line_to_tile [lines] (default
// 300). Prints median, p99 and max in ms of both, the ratio of the medians and the median of
// the ratios of each pair.
#include "benchhome.h"
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/tilerow.h"
#include "shell/appwindow.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

TileModelPtr findTile(AppModel *model, const QString &heading) {
    for (const TileModelPtr &tile : model->allTiles()) {
        if (tile->autoCaptureHeadline() && *tile->autoCaptureHeadline() == heading) {
            return tile;
        }
    }
    return {};
}

void append(const QString &path, const QByteArray &line) {
    QFile file(path);
    if (file.open(QIODevice::Append)) {
        file.write(line);
    }
}

} // namespace

int main(int argc, char *argv[]) {
    const BenchHome home;
    QApplication::setApplicationName(QStringLiteral("quorbel"));
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;

    PreferencesModel preferences(CaptureGroups::builtIn(), &AlertQueue::shared());
    const QString log = home.filePath("bench.log");
    append(log, {});
    auto *window = new AppWindow(LaunchArguments{log, {}}, &preferences, &AlertQueue::shared());
    window->show();

    // tail -F attaches after a moment: repeat the first line until its tile exists.
    QElapsedTimer waited;
    waited.start();
    TileModelPtr tile;
    while (!tile && waited.elapsed() < 20000) {
        append(log, "latency: 0\n");
        QElapsedTimer spin;
        spin.start();
        while (!tile && spin.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            tile = findTile(window->appModel(), QStringLiteral("latency"));
        }
    }
    if (!tile) {
        std::fprintf(stderr, "no tile appeared\n");
        return 1;
    }

    const QString baselineLog = home.filePath("baseline.log");
    append(baselineLog, {});
    QProcess baseline;
    baseline.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("tail -F \"$0\" | cat"), baselineLog});
    baseline.waitForStarted();
    QByteArray seen;
    const auto baselineSees = [&](const QByteArray &line) {
        seen += baseline.readAllStandardOutput();
        const bool found = seen.contains(line);
        if (found) {
            seen.clear();
        }
        return found;
    };
    waited.restart();
    while (waited.elapsed() < 20000) {
        append(baselineLog, "ready\n");
        baseline.waitForReadyRead(200);
        if (baselineSees("ready\n")) {
            break;
        }
    }

    // Each measurement follows the same idle pause, and the two sides take turns at going
    // first: the side measured right after a pause pays for waking an idle processor, the
    // other would find it awake.
    const auto pause = [] {
        QElapsedTimer paused;
        paused.start();
        while (paused.elapsed() < 5) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    };
    // Milliseconds from appending line `i` to `path` until `arrived(line)`, waited for in the
    // same event loop as the window's source, so both sides pay for it.
    const auto measure = [](const QString &path, int i, const auto &arrived) {
        const QByteArray line = "latency: " + QByteArray::number(i) + "\n";
        QElapsedTimer clock;
        clock.start();
        append(path, line);
        while (!arrived(line) && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return double(clock.nsecsElapsed()) / 1e6;
    };
    const auto measureTile = [&](int i) {
        const QString expected = QString::number(i);
        return measure(log, i, [&](const QByteArray &) { return tile->value() == expected; });
    };
    const auto measureBaseline = [&](int i) {
        return measure(baselineLog, i, baselineSees);
    };
    std::vector<double> samples;
    std::vector<double> baselineSamples;
    std::vector<double> ratios;
    for (int i = 1; i <= lines; ++i) {
        double ours = 0;
        double theirs = 0;
        pause();
        if (i % 2 == 0) {
            ours = measureTile(i);
            pause();
            theirs = measureBaseline(i);
        } else {
            theirs = measureBaseline(i);
            pause();
            ours = measureTile(i);
        }
        samples.push_back(ours);
        baselineSamples.push_back(theirs);
        ratios.push_back(ours / theirs);
    }
    std::sort(samples.begin(), samples.end());
    std::sort(baselineSamples.begin(), baselineSamples.end());
    std::sort(ratios.begin(), ratios.end());
    const auto at = [](const std::vector<double> &sorted, double q) {
        return sorted[size_t(q * double(sorted.size() - 1))];
    };
    std::printf("line to tile value, %d lines: median %.2f ms, p99 %.2f ms, max %.2f ms\n", lines,
                at(samples, 0.5), at(samples, 0.99), samples.back());
    std::printf("tail -F | cat baseline:       median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                at(baselineSamples, 0.5), at(baselineSamples, 0.99), baselineSamples.back());
    std::printf("ratio (tile / baseline): of the medians %.2f, paired median %.2f\n",
                at(samples, 0.5) / at(baselineSamples, 0.5), at(ratios, 0.5));
    baseline.kill();
    baseline.waitForFinished();
    window->close();
    return 0;
}
