// How many delivered texts per second one tile and a row of eight tiles take, value writes
// included (the main queue is drained as the window's event loop would). Usage:
//   bench_tilemodel [texts]        default 1000000
#include "engine/tilemodel.h"
#include "engine/tilerow.h"
#include "platform/mainqueue.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A log-shaped mix: about one text in eight matches any given tile of the row.
std::vector<std::string> makeTexts(std::size_t count) {
    // The same words as in the patterns of main(): a heading changed here without its pattern
    // leaves that tile with nothing to match.
    const char *headings[] = {"temp",  "offset", "retainCount", "level",
                              "queue", "frames", "latency",     "errors"};
    // A fixed seed, and std::mt19937 gives the same sequence on every platform, so runs on
    // different builds are fed the same texts.
    std::mt19937 random(7);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Picks 0 to 7 choose a heading, 8 and 9 the two shapes below that no tile matches. Each
        // heading thus gets about one text in ten: pick 0 with value 42 gives "temp: 42".
        const unsigned pick = random() % 10;
        const unsigned value = random() % 100000;
        if (pick < 8) {
            texts.push_back(std::string(headings[pick]) + ": " + std::to_string(value));
        } else if (pick == 8) {
            texts.push_back("[network] request " + std::to_string(value) + " finished in 12 ms");
        } else {
            texts.push_back("Loaded bundle com.example.app from /usr/lib/example/" +
                            std::to_string(value));
        }
    }
    return texts;
}

// The callable is a template parameter, so no std::function call is added to the cost of each
// text.
template <typename Process>
double textsPerSecond(const std::vector<std::string> &texts, Process &&process) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t n = 0;
    for (const auto &text : texts) {
        process(std::string_view(text));
        // A window's event loop drains the queue between deliveries of a batch.
        if (++n % 1024 == 0) {
            // With 1000000 texts this runs 976 times, and the drain after the loop takes the
            // writes of the last 576.
            MainQueue::runPending();
        }
    }
    // Inside the timed span, so the last value writes are paid for here and do not spill into the
    // next measurement.
    MainQueue::runPending();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return double(texts.size()) / elapsed.count();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::size_t count = 1000000;
    if (argc > 1) {
        count = std::size_t(std::stoull(argv[1]));
    }
    // Made once, outside any timing, and shared by the measurements so that their rates compare.
    const auto texts = makeTexts(count);

    auto single = TileModel::create();
    single->setRegex(QStringLiteral(R"(temp: (\d+))"));
    const double one = textsPerSecond(texts, [&](std::string_view t) { single->process(t); });

    const char *patterns[] = {
        R"(temp: (\d+))",  R"(offset: (\d+))", R"(retainCount: (\d+))", R"(level: (\d+))",
        R"(queue: (\d+))", R"(frames: (\d+))", R"(latency: (\d+))",     R"(errors: (\d+))",
    };
    // The tiles are called one after another, without an AppModel, so its shared matcher plays no
    // part in these figures.
    TileRow row(0);
    for (const char *pattern : patterns) {
        auto tile = TileModel::create();
        tile->setRegex(QString::fromUtf8(pattern));
        row.insert(tile);
    }
    // The rate counts texts, not calls: 1000000 texts mean 8000000 calls of process().
    const double eight = textsPerSecond(texts, [&](std::string_view t) {
        for (const auto &tile : row.tiles()) {
            tile->process(t);
        }
    });

    // The matching cost alone: texts that no tile of the row matches.
    std::vector<std::string> unmatched;
    unmatched.reserve(texts.size());
    for (const auto &text : texts) {
        // Replaces the first word: "temp: 42" becomes "note 42", so no heading is left to match.
        // Each shape from makeTexts() contains a space, so find() always has a result.
        unmatched.push_back("note " + text.substr(text.find(' ') + 1));
    }
    const double eightUnmatched = textsPerSecond(unmatched, [&](std::string_view t) {
        for (const auto &tile : row.tiles()) {
            tile->process(t);
        }
    });

    // Only the type is set, no pattern, for comparison with the matching tiles above.
    auto activity = TileModel::create();
    activity->setTileType(TileType::activity);
    const double counting =
        textsPerSecond(texts, [&](std::string_view t) { activity->process(t); });

    std::printf("texts: %zu\n", texts.size());
    std::printf("one tile:          %.0f texts/s\n", one);
    std::printf("row of eight:      %.0f texts/s\n", eight);
    std::printf("row, none matching: %.0f texts/s\n", eightUnmatched);
    std::printf("one activity tile: %.0f texts/s\n", counting);
    std::printf("values written: one tile %lld, row %lld\n",
                static_cast<long long>(single->updatesCount()), [&] {
                    // Summed over both runs of the row, the matching texts and the unmatched ones.
                    long long sum = 0;
                    for (const auto &tile : row.tiles()) {
                        sum += tile->updatesCount();
                    }
                    return sum;
                }());
    return 0;
}
