// Records per second that SystemLogInputProvider decodes and delivers from a fast fake
// `log` (one million journal-shaped records), and the decoder alone on the same lines.
#include "engine/linesplitter.h"
#include "engine/logrecorddecoder.h"
#include "engine/systemloginputprovider.h"
#include "platform/helperdirectory.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>

using Clock = std::chrono::steady_clock;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;

    QTemporaryDir home;
    // Set before the PreferencesModel is made, so that whatever it looks up through these
    // variables lies in the temporary home.
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    PreferencesModel preferences({}, nullptr);

    // The decoder alone, on lines in memory.
    {
        LogInputConfiguration config;
        config.appName = QStringLiteral("bench-app");
        config.preferences = &preferences;
        LogRecordDecoder decoder(config);
        const std::string line =
            R"({"eventType":"logEvent","eventMessage":"Temperature: 42","subsystem":"org.example.bench",)"
            R"("category":"sensor","timestamp":"2026-12-19 03:41:35.123456+0000","processID":4242,)"
            R"("processImagePath":"/usr/bin/bench-app","formatString":"%s"})";
        // Counts the calls that gave a text. The rate is worked out from this count and not from
        // the number of calls, so records the decoder refuses lower it.
        long delivered = 0;
        auto start = Clock::now();
        for (long i = 0; i < records; ++i) {
            delivered += decoder.text(line) ? 1 : 0;
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("decoder alone, as QString: %ld records in %.3f s = %.0f records/s\n",
                    delivered, seconds, double(delivered) / seconds);
        // As the source runs it: UTF-8 appended to the read's buffer, the line read in place.
        std::string padded = line + std::string(LineSplitter::kPadding, ' ');
        // The view ends with the record, while kPadding spaces stay readable behind it in the same
        // string. Passing Padding::Available below rests on that, so the view must not be taken
        // from the unpadded line.
        const std::string_view inPlace(padded.data(), line.size());
        std::string texts;
        delivered = 0;
        start = Clock::now();
        for (long i = 0; i < records; ++i) {
            // Emptied on each pass so that the buffer holds one record at a time and its room is
            // reused, instead of growing by a million texts.
            texts.clear();
            delivered +=
                decoder.appendText(inPlace, texts, LogRecordDecoder::Padding::Available) ? 1 : 0;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("decoder alone, as the source: %ld records in %.3f s = %.0f records/s\n",
                    delivered, seconds, double(delivered) / seconds);
    }

    QTemporaryDir helpers;
    // The link gives the fake child the name "log" inside a directory of its own, which the
    // override then makes the helper directory. Both must be in place before source.run().
    QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/fake_child"),
                helpers.filePath(QStringLiteral("log")));
    HelperDirectory::setOverride(helpers.path());
    // Handed over through the environment, which a child process receives when it starts, so it
    // too must be set before run().
    qputenv("FAKE_LOG_RECORDS", QByteArray::number(qlonglong(records)));

    LogInputConfiguration config;
    config.appName = QStringLiteral("bench-app");
    config.preferences = &preferences;
    SystemLogInputProvider source(config);
    long delivered = 0;
    QEventLoop loop;
    // The loop ends on exactly the last expected record. The callback uses only the count, so the
    // rate covers delivery and no work on the text.
    source.setHandleOutputUtf8([&](std::string_view) {
        if (++delivered == records) {
            loop.quit();
        }
    });
    // Started before run(), so the time the child needs to start is part of the figure; with many
    // records it hardly weighs.
    const auto start = Clock::now();
    source.run();
    // A run that loses records ends after 300000 ms, five minutes, instead of waiting for good; it
    // then prints the shortfall and exits with 1.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("system-log source: %ld of %ld records delivered in %.3f s = %.0f records/s\n",
                delivered, records, seconds, double(delivered) / seconds);
    return delivered == records ? 0 : 1;
}
