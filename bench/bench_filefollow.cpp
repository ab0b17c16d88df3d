// Time from a line appended to a followed file to its delivery on the GUI thread, through
// FileStreamInputProvider and `tail -F`: median and 99th percentile over 10,000 lines.
#include "engine/filestreaminputprovider.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    constexpr int kLines = 10000;
    // Microseconds between appends: at the default of 200, writing the 10,000 lines takes at least
    // 2 s.
    const auto pace = std::chrono::microseconds(argc > 1 ? std::atoi(argv[1]) : 200);

    QTemporaryDir dir;
    const QString path = dir.filePath("follow.log");
    QFile(path).open(QIODevice::WriteOnly);

    // Sized up front, so the vector never reallocates while the writer thread fills slots and the
    // output handler reads them.
    std::vector<Clock::time_point> appended(kLines);
    std::vector<double> latencies;
    latencies.reserve(kLines);
    std::atomic<bool> ready = false;

    LogInputConfiguration config;
    config.appName = path;
    FileStreamInputProvider source(config);
    QEventLoop loop;
    source.setHandleOutput([&](const QString &text) {
        // Taken before the text is parsed, so the handler's own work stays out of the latency.
        const auto now = Clock::now();
        // Several of these may arrive, as the writer repeats them until the flag is seen; none
        // counts as a sample.
        if (text == QLatin1String("ready")) {
            ready = true;
            return;
        }
        const int index = text.mid(5).toInt();
        latencies.push_back(
            std::chrono::duration<double, std::milli>(now - appended[std::size_t(index)]).count());
        if (int(latencies.size()) == kLines) {
            loop.quit();
        }
    });
    source.run();

    std::thread writer([&] {
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_APPEND);
        // tail prints what is there when it starts; wait until it follows.
        while (!ready) {
            ::write(fd, "ready\n", 6);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Lets leftover "ready" lines drain before the first measured append.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        char line[64];
        for (int i = 0; i < kLines; ++i) {
            const int length = std::snprintf(line, sizeof line, "line %d\n", i);
            // Stamped before the write, so the slot is filled by the time its line can be
            // delivered; the latency therefore includes the write call.
            appended[std::size_t(i)] = Clock::now();
            ::write(fd, line, std::size_t(length));
            // Counted from this line's own append, so a late wake-up delays the following lines
            // instead of bunching them.
            std::this_thread::sleep_until(appended[std::size_t(i)] + pace);
        }
        ::close(fd);
    });
    // Ends the loop after 120 s if lines are lost; the size check below then reports the
    // shortfall.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    writer.join();
    source.stop();

    if (latencies.size() != std::size_t(kLines)) {
        std::fprintf(stderr, "only %zu of %d lines arrived\n", latencies.size(), kLines);
        return 1;
    }
    // Ascending order makes index 5000 the median and 9900 the 99th percentile.
    std::sort(latencies.begin(), latencies.end());
    std::printf("file follow: %d lines appended every %lld us; append to delivery: median %.2f ms, "
                "p99 %.2f ms, max %.2f ms\n",
                kLines, static_cast<long long>(pace.count()), latencies[kLines / 2],
                latencies[kLines * 99 / 100], latencies.back());
    return 0;
}
