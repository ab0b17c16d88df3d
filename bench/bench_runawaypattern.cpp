// What a runaway tile pattern costs the GUI thread: a tile whose pattern backtracks without
// end, such as "(a|a)+$", fed lines of the shape it nearly matches. Every line is stopped at
// the bound on one search's cost; the figure is the time per line and for the whole run.
// Usage:
//   bench_runawaypattern [lines] [line length]     default 200 lines of 30 characters
#include "engine/tilemodel.h"
#include "platform/mainqueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int length = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    // The one stop message per pattern is not part of what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    for (const char *pattern : {"(a|a)+$", "^(\\w+\\s?)*$", "(a+)+b"}) {
        TileModel tile;
        tile.setRegex(QString::fromUtf8(pattern));
        std::string line(std::size_t(length), 'a');
        line += '!';
        std::vector<double> each;
        each.reserve(std::size_t(lines));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < lines; ++i) {
            const auto before = std::chrono::steady_clock::now();
            tile.process(std::string_view(line));
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - before;
            each.push_back(took.count());
        }
        MainQueue::runPending();
        const std::chrono::duration<double, std::milli> total =
            std::chrono::steady_clock::now() - start;
        std::sort(each.begin(), each.end());
        std::printf("%-14s %d lines of %d: %8.1f ms in all, per line median %.3f ms, "
                    "max %.3f ms, stopped %lld\n",
                    pattern, lines, length, total.count(), each[each.size() / 2], each.back(),
                    static_cast<long long>(tile.stoppedLines()));
    }
    return 0;
}
