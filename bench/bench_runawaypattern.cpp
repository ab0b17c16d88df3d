// What a runaway tile pattern costs the GUI thread. First, patterns that backtrack without end,
// such as "(a|a)+$", fed lines of the shape they nearly match: every line is stopped at the
// bound on one search's cost. Then a pattern whose every attempt reads to the end of the line
// ("(?:\w+ )+(\d+)" on words with no number; the JIT counts little of that work), on lines of
// 10 KB to 1 MiB, which the time limit stops (the goal: at most 50 ms a line); and searches
// that go once through a long line, which must give their value, not stop. The figures are the
// time per line and for the whole run.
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

namespace {

// Feeds `line` to a tile of `pattern` `lines` times and prints the figures.
void run(const char *pattern, const std::string &line, int lines, const char *what) {
    TileModel tile;
    tile.setRegex(QString::fromUtf8(pattern));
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
    std::printf("%-22s %-26s %4d lines of %8zu: %8.1f ms in all, per line median %7.3f ms, "
                "max %7.3f ms, stopped %lld, value %s\n",
                pattern, what, lines, line.size(), total.count(), each[each.size() / 2],
                each.back(), static_cast<long long>(tile.stoppedLines()),
                tile.updatesCount() > 0 ? "yes" : "no");
}

std::string words(std::size_t length) {
    std::string line;
    while (line.size() < length) {
        line += "alpha beta gamma ";
    }
    return line;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int length = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    // The one stop message per pattern is not part of what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    std::string nearly(std::size_t(length), 'a');
    nearly += '!';
    for (const char *pattern : {"(a|a)+$", "^(\\w+\\s?)*$", "(a+)+b"}) {
        run(pattern, nearly, lines, "backtracking");
    }
    std::puts("");
    for (const std::size_t size :
         {std::size_t(10) << 10, std::size_t(100) << 10, std::size_t(1) << 20}) {
        run("(?:\\w+ )+(\\d+)", words(size), size < (1 << 20) ? 20 : 5, "every attempt to the end");
    }
    run("(a|a)+$", std::string(std::size_t(1) << 20, 'a') + '!', 5, "backtracking, 1 MiB");
    std::puts("");
    run("(\\d+)$", std::string(200 << 10, '7') + " 42", 20, "once through the line");
    run("(\\w+)$", std::string(1 << 20, 'a') + "! last", 5, "once through the line");
    run("(.+)\\s*\\:\\s+(.+)", "Total: " + std::string(60 << 10, 'x'), 20, "once through the line");
    run("\"v\":\"((?:[^\"\\\\]|\\\\.)*)\"", "{\"v\":\"" + std::string(1000000, 'q') + "\"}", 5,
        "once through the line");
    return 0;
}
