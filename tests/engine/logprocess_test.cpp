/*
 * Runs LogProcess against a small child program whose first argument picks its behaviour, and
 * checks what reaches the callbacks: lines, error text, exit status and the connected signal.
 * FakeSource wraps the process as an InputProvider, and SourceRecorder or a lambda takes what it
 * delivers while the QTRY macros keep the event loop turning. Other tests feed LineSplitter and
 * LogProcessBatch directly, without a child, to compare the UTF-8 check made once per read with
 * the one made per line. The rest covers the cap on bytes in flight, matching ahead on the reader
 * thread, and stopping, restarting or destroying a source while its child lives. Caps, delays and
 * callbacks are set before run().
 */
#include "engine/linesplitter.h"
#include "engine/logprocess.h"
#include "engine/logprocessbatch.h"
#include "engine/matchahead.h"
#include "engine/regex.h"
#include "helpers/sourcerecorder.h"
#include "platform/helperdirectory.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/wait.h>

namespace {

// A decoder that checks each line's UTF-8 on its own: what every line's text must equal.
LogProcess::LineDecoder perLineText() {
    return [](std::string_view line, std::string &text) {
        LogProcess::appendText(line, text);
        return true;
    };
}

/// The process wrapper on its own, as a source that passes lines through.
class FakeSource final : public InputProvider {
public:
    /// `decoders` empty: lines pass as the followed-file source passes them, checked as UTF-8
    /// once per read.
    explicit FakeSource(QStringList arguments, QString program = fakeChild(),
                        LogProcess::DecoderFactory decoders = perLineText)
        : m_arguments(std::move(arguments))
        , m_process(std::move(decoders)) {
        m_process.setProgram(program);
    }

    // Takes effect with the next run(), which hands over the arguments as they are then; a child
    // already started keeps its own.
    void setArguments(QStringList arguments) { m_arguments = std::move(arguments); }
    // Opens what the provider interface below does not offer: the child's process id, the cap on
    // bytes in flight and the connected delay.
    LogProcess &process() { return m_process; }

    void run() override { m_process.run(m_arguments); }
    void stop() override { m_process.stop(); }
    bool isRunning() const override { return m_process.isRunning(); }
    const OutputHandler &handleOutput() const override { return m_process.handleOutput(); }
    void setHandleOutput(OutputHandler h) override { m_process.setHandleOutput(std::move(h)); }
    const ErrorHandler &handleError() const override { return m_process.handleError(); }
    void setHandleError(ErrorHandler h) override { m_process.setHandleError(std::move(h)); }
    const TerminationHandler &handleTermination() const override {
        return m_process.handleTermination();
    }
    void setHandleTermination(TerminationHandler h) override {
        m_process.setHandleTermination(std::move(h));
    }
    const ConnectedHandler &handleConnected() const override { return m_process.handleConnected(); }
    void setHandleConnected(ConnectedHandler h) override {
        m_process.setHandleConnected(std::move(h));
    }

private:
    QStringList m_arguments;
    // Held by value, so destroying the source destroys the process wrapper with it; the tests of
    // release and destruction rest on that.
    LogProcess m_process;
};

// Signal 0 sends nothing and just asks whether the process exists. A child that has ended but was
// not reaped still exists, so waiting for false waits for the reaping too.
bool isAlive(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

using Chunks = std::vector<QByteArray>;
using Texts = QList<QByteArray>;

// The texts a reader makes of `chunks`, read one after the other: through the check once per
// read (no decoder) or line by line. The lines of chunk i are dropped where `dropped[i]`, as
// when no output callback is set.
Texts readTexts(const Chunks &chunks, std::size_t maximumLine, bool lineByLine,
                const std::vector<bool> &dropped = {}) {
    LineSplitter splitter(maximumLine);
    LogProcessBatch batch(lineByLine ? perLineText() : LogProcess::LineDecoder());
    Texts texts;
    // The texts lie end to end in one buffer, each closed by its end offset: "onetwo" with the
    // ends 3 and 6 gives "one" and "two". An empty line repeats the previous end and becomes an
    // empty text. The bytes are copied, as the taken batch lives no longer than this call.
    const auto take = [&] {
        const LogProcessBatch::Texts taken = batch.take();
        std::size_t start = 0;
        for (const std::size_t end : taken.ends) {
            texts.append(QByteArray(taken.bytes.data() + start, qsizetype(end - start)));
            start = end;
        }
    };
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const QByteArray &chunk = chunks[i];
        // The room has to be asked for before each read, and the size committed below has to be
        // the number of bytes really written into it.
        char *room = splitter.prepare(std::size_t(chunk.size()));
        std::memcpy(room, chunk.constData(), std::size_t(chunk.size()));
        // The size is tested first, so a list of drops shorter than the chunks, or none, means
        // that the remaining lines are wanted.
        batch.commit(splitter, std::size_t(chunk.size()), i >= dropped.size() || !dropped[i]);
        take();
    }
    // A last line without its line end comes out only now, so the texts have to be taken once
    // more.
    batch.finish(splitter);
    take();
    return texts;
}

// Without Qt's messages while `body` runs: the splitter says every line it cuts, and these
// runs cut many on purpose.
template <typename Body>
void quietly(Body body) {
    // The handler is one for the whole process, so the previous one is put back as soon as the
    // body is done.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    body();
    qInstallMessageHandler(previous);
}

// The child gets its writes as command-line arguments; as hex digits, line ends and bytes that are
// no UTF-8 pass through a QString unchanged.
QString hex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

// Lets a test table hold a column of chunks. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Chunks)

class LogProcessTest : public QObject {
    Q_OBJECT

private slots:
    void deliversEveryLineInOrder_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("line and character split across writes")
            << "split" << QStringList{"first", "Temp: 42", "Café", "last"};
        QTest::newRow("no final newline") << "nofinalnewline" << QStringList{"one", "two"};
        QTest::newRow("bytes that are not utf-8")
            << "nonutf8" << QStringList{"good", "<6 bytes of non-utf8 data>", "also good"};
        QStringList numbered;
        for (int i = 0; i < 3000; ++i) {
            numbered << QStringLiteral("line %1").arg(i);
        }
        QTest::newRow("a write per line up to the end") << "lines 3000" << numbered;
    }

    void deliversEveryLineInOrder() {
        QFETCH(QString, mode);
        QFETCH(QStringList, expected);

        FakeSource source(mode.split(u' '));
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QVERIFY(source.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // Compared at once, with no further wait: a source may stop running only after its last
        // line was delivered.
        QCOMPARE(recorder.outputs, expected);
        QVERIFY(recorder.terminations.empty());
        QVERIFY(!recorder.offGuiThread);
    }

    void utf8CheckedOncePerReadGivesTheTextsOfTheLineByLineCheck_data() {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<int>("maximumLine");

        const int whole = int(LineSplitter::kMaximumLine);
        // The literal is broken after the escape because a hex escape takes all the hex digits
        // that follow: written in one piece, the "d" would belong to the number.
        QTest::newRow("a bad byte inside a line") << Chunks{"good\nba\xFF"
                                                            "d\nalso good\n"}
                                                  << whole;
        // The byte C3 opens a two-byte character, but a line end follows. The fault belongs to the
        // first line alone, and "next" has to stay good.
        QTest::newRow("a lead byte just before the line end") << Chunks{"caf\xC3\nnext\n"} << whole;
        QTest::newRow("a continuation byte beginning a line") << Chunks{"one\n\xA9two\n"} << whole;
        QTest::newRow("a character split across reads") << Chunks{"Caf\xC3", "\xA9\nok\n"} << whole;
        QTest::newRow("a four-byte character split in three reads")
            << Chunks{"\xF0\x9F", "\x98", "\x80 smile\n"} << whole;
        // Joined without their line end, the two halves would make one good character.
        QTest::newRow("halves of a character either side of a line end")
            << Chunks{"x\xC3\n\xA9y\n"} << whole;
        QTest::newRow("the same halves in two reads") << Chunks{"x\xC3", "\n\xA9y\n"} << whole;
        // Three separators, U+0085, U+2028 and U+2029; the first two are split between reads, so
        // their beginning has to be remembered until the next read brings the rest.
        QTest::newRow("line ends of more than one byte, cut between reads")
            << Chunks{"a\xC2",
                      "\x85"
                      "b\xE2\x80",
                      "\xA8"
                      "c\xE2\x80\xA9"
                      "d\n"}
            << whole;
        QTest::newRow("a read ending in a whole two-byte character")
            << Chunks{"one\ncaf\xC3\xA9", "\n"} << whole;
        // Both have the lengths of real characters, yet UTF-8 forbids them: C0 AF spells a slash
        // in two bytes, and ED A0 80 is the surrogate U+D800.
        QTest::newRow("an overlong slash and a lone surrogate")
            << Chunks{"\xC0\xAF\nok\n\xED\xA0\x80\n"} << whole;
        QTest::newRow("a bad unfinished line at the end of the stream")
            << Chunks{"fine\ntail\xC3"} << whole;
        // Seven letters and the byte C3 make eight, so the cap falls between the two bytes of the
        // character.
        QTest::newRow("a line cut at the cap inside a character")
            << Chunks{"abcdefg\xC3\xA9xyz\nok\n"} << 8;
        // The bad bytes come after the first eight, in the part that is cut away, and go on into
        // the next read. Both ways have to judge the kept part alike.
        QTest::newRow("a cut line whose dropped rest holds bad bytes")
            << Chunks{"abcdefghij\xFF\xFEk", "lm\xC3\nok\n"} << 8;
        // Four good reads of the line have gone by when the bad byte arrives, and it still has to
        // count for the line as a whole.
        QTest::newRow("a long line in many reads, a bad byte late in it")
            << Chunks{"abcd", "efgh", "ij\xC3\xA9", "klmn", "op\xFF", "qr\n", "ok\n"} << whole;
        QTest::newRow("a long line in many reads, its characters cut between them")
            << Chunks{"ab\xE2", "\x82\xAC", "cd\xF0\x9F", "\x98\x80", "\xC3", "\xA9\n"} << whole;
        QTest::newRow("an unfinished line cut at the cap across reads")
            << Chunks{"abcdef", "gh\xE2\x82", "\xACxyz\nok\xFF\n"} << 8;
    }

    void utf8CheckedOncePerReadGivesTheTextsOfTheLineByLineCheck() {
        QFETCH(Chunks, chunks);
        QFETCH(int, maximumLine);
        Texts once;
        Texts lineByLine;
        quietly([&] {
            once = readTexts(chunks, std::size_t(maximumLine), false);
            lineByLine = readTexts(chunks, std::size_t(maximumLine), true);
        });
        // Stands outside the lambda, where a failing check would leave just the lambda and not the
        // test.
        QCOMPARE(once, lineByLine);
    }

    // Streams of good and bad bytes, cut into reads at random places: the check once per read
    // always gives what the check of each line gives.
    void utf8CheckedOncePerReadAgreesOnRandomStreams() {
        // Besides whole characters there are loose halves. Drawn one after the other, C3 and A9
        // make a good character; with a line end between them they spoil two lines.
        const std::vector<QByteArray> pieces = {
            "a",        "line ",        "\n",          "\r\n",         "\x0B",
            "\xC2\x85", "\xE2\x80\xA8", "\xC3\xA9",    "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
            "\xC3",     "\xA9",         "\x80",        "\xE2\x82",     "\xFF",
            "\xF0\x9F", "\xC0\xAF",     "\xED\xA0\x80"};
        QRandomGenerator random(2026);
        for (int round = 0; round < 3000; ++round) {
            QByteArray stream;
            const int count = int(random.bounded(1, 40));
            for (int i = 0; i < count; ++i) {
                stream += pieces[std::size_t(random.bounded(int(pieces.size())))];
            }
            Chunks chunks;
            // Reads of one to eleven bytes; the last is shorter if the stream ends first, as mid()
            // stops at the end.
            for (qsizetype at = 0; at < stream.size();) {
                const qsizetype length = random.bounded(1, 12);
                chunks.push_back(stream.mid(at, length));
                at += length;
            }
            // In about a quarter of the rounds the cap is so low that "line " and two more bytes
            // already pass it.
            const std::size_t maximumLine = random.bounded(4) == 0 ? 6 : LineSplitter::kMaximumLine;
            // Now and then a read whose lines nobody wants.
            std::vector<bool> dropped;
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                dropped.push_back(random.bounded(8) == 0);
            }
            Texts once;
            Texts lineByLine;
            quietly([&] {
                once = readTexts(chunks, maximumLine, false, dropped);
                lineByLine = readTexts(chunks, maximumLine, true, dropped);
            });
            // Not a plain comparison, because the texts alone do not show how the stream was cut.
            // The message gives each read in hex and the cap, enough to make a table row of the
            // failing case.
            if (once != lineByLine) {
                QByteArray reads;
                for (const QByteArray &chunk : chunks) {
                    reads += chunk.toHex() + ' ';
                }
                QFAIL(qPrintable(QStringLiteral("reads %1, cap %2")
                                     .arg(QString::fromLatin1(reads))
                                     .arg(maximumLine)));
            }
        }
    }

    // Through a real child whose writes cut lines and characters: a source that checks once
    // per read delivers what one that checks every line delivers.
    void aChildsBadBytesReachTheWindowAsLineByLine_data() {
        QTest::addColumn<Chunks>("writes");
        QTest::addColumn<QStringList>("expected");
        // The count in the note is that of the whole line, not of its bad bytes: "ba", FF and "d"
        // are four bytes, and so are "caf" and C3.
        QTest::newRow("bad bytes inside a line and at its end")
            << Chunks{"good\nba\xFF"
                      "d\ncaf\xC3\nlast\n"}
            << QStringList{"good", "<4 bytes of non-utf8 data>", "<4 bytes of non-utf8 data>",
                           "last"};
        // The first cut is mended, as C3 and A9 meet within one line. The second pair has a line
        // end between its halves, so "x" with C3 and A9 with "y" are two bad lines of two bytes
        // each.
        QTest::newRow("a character and a bad line cut between writes")
            << Chunks{"Caf\xC3", "\xA9\nx\xC3", "\n\xA9y\nend"}
            << QStringList{"Café", "<2 bytes of non-utf8 data>", "<2 bytes of non-utf8 data>",
                           "end"};
    }

    void aChildsBadBytesReachTheWindowAsLineByLine() {
        QFETCH(Chunks, writes);
        QFETCH(QStringList, expected);
        QStringList arguments{"writes"};
        for (const QByteArray &write : writes) {
            arguments << hex(write);
        }
        // The empty factory selects the check once per read; the source below gets the default,
        // which checks line by line.
        FakeSource once(arguments, fakeChild(), {});
        FakeSource lineByLine(arguments);
        SourceRecorder onceRecorder;
        SourceRecorder lineByLineRecorder;
        onceRecorder.attach(once);
        lineByLineRecorder.attach(lineByLine);
        once.run();
        lineByLine.run();
        QTRY_VERIFY_WITH_TIMEOUT(!once.isRunning() && !lineByLine.isRunning(), 20000);
        QCOMPARE(onceRecorder.outputs, expected);
        QCOMPARE(lineByLineRecorder.outputs, expected);
    }

    void aFastChildWaitsForTheWindowAndLosesNothing_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("a child that ends delivers its rest") << "exit";
        QTest::newRow("a child that stays") << "stay";
    }

    // A child far faster than the window: the bytes in flight never pass the cap, and every
    // line arrives once, in order, also those the child wrote just before it ended.
    void aFastChildWaitsForTheWindowAndLosesNothing() {
        QFETCH(QString, end);
        constexpr int kLines = 60000; // 6 MB, far more than the cap and the pipe hold
        constexpr std::size_t kCap = 256 * 1024;
        FakeSource source({"flood", QString::number(kLines), end});
        // Set before run(), so that the cap holds from the first read on.
        source.process().setMaximumInFlight(kCap);
        int received = 0;
        bool inOrder = true;
        source.setHandleOutput([&](const QString &text) {
            inOrder = inOrder && text.startsWith(QStringLiteral("line %1 ").arg(received));
            ++received;
            // A slow window: the child could write much faster than this.
            if (received % 500 == 0) {
                // Sleeps in the callback, which holds up the event loop as a busy window would:
                // 120 pauses of 2 ms over the 60000 lines.
                QThread::usleep(2000);
            }
        });
        source.run();
        QTRY_COMPARE_WITH_TIMEOUT(received, kLines, 60000);
        QVERIFY(inOrder);
        // A largest value of zero would satisfy the cap below without showing anything.
        QVERIFY(source.process().largestInFlight() > 0);
        QVERIFY(source.process().largestInFlight() <= kCap);
        if (end == u"exit") {
            QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        }
        // Time for a line delivered twice to arrive; the count must not move past the total.
        QTest::qWait(100);
        QCOMPARE(received, kLines);
    }

    // A window that falls behind a fast child gets reads matched ahead on the reader thread,
    // each with the plan it was given and what that plan finds; a window that keeps up gets
    // them as they are.
    void aReadIsMatchedAheadWhileTheWindowIsBehind() {
        constexpr int kLines = 60000;
        // Room for a few reads, so that a slow window has reads waiting.
        constexpr std::size_t kCap = 4 * LogProcess::kReadChunk;
        for (const bool slow : {true, false}) {
            FakeSource source({"flood", QString::number(kLines), "exit"}, fakeChild(), {});
            source.process().setMaximumInFlight(kCap);
            const Regex number = Regex::compile(QStringLiteral("line (\\d+) "));
            auto latest = std::make_shared<MatchAhead::Latest>();
            // The number 7 marks this plan, and each outcome has to bring it back, which shows
            // which plan the reader thread used.
            latest->set(std::make_shared<const MatchAhead>(
                7, std::vector<MatchAhead::Slot>{{number, ' ', false}}, LiteralFilter(),
                MatchAhead::AnyOf()));
            int received = 0;
            int ahead = 0;
            bool agree = true;
            source.process().setHandleOutputAhead(
                [&](std::string_view text, const MatchAhead::Outcome *outcome, std::size_t index) {
                    ++received;
                    // Null when the read was handed over as it is. Both kinds count as received,
                    // and the outcomes are checked against a find() made here on the same line.
                    if (outcome) {
                        ++ahead;
                        // The ends run on over the lines of a read, so a line's captures begin
                        // where those of the line before end. With the plan's one slot each line
                        // adds one: for index 2, first is 2 and the end is 3.
                        const auto first = index == 0 ? 0U : outcome->ends[index - 1];
                        const Regex::Found found = number.find(text, 1);
                        agree = agree && outcome->generation == 7 &&
                                outcome->matched[index] == found.matched &&
                                outcome->ends[index] == first + 1 &&
                                text.substr(outcome->captures[first].begin,
                                            outcome->captures[first].length) == found.group;
                    }
                    if (slow && received % 500 == 0) {
                        QThread::usleep(2000);
                    }
                },
                latest);
            source.run();
            QTRY_COMPARE_WITH_TIMEOUT(received, kLines, 60000);
            QVERIFY(agree);
            // Asked of the slow window alone. How many reads wait for a quick one is a matter of
            // timing, so there the agreement of the results is all that is checked.
            if (slow) {
                QVERIFY(ahead > 0);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        }
    }

    void stopAndDestructionWhileTheReaderWaitsReturnPromptly_data() {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stop") << false;
        QTest::newRow("destroy") << true;
    }

    void stopAndDestructionWhileTheReaderWaitsReturnPromptly() {
        QFETCH(bool, destroy);
        // Held by pointer so that one of the two rows can destroy it in the middle of the stream.
        auto source = std::make_unique<FakeSource>(QStringList{"flood", "200000", "stay"});
        source->process().setMaximumInFlight(64 * 1024);
        int received = 0;
        source->setHandleOutput([&](const QString &) { ++received; });
        source->run();
        const pid_t pid = pid_t(source->process().processId());
        QVERIFY(pid > 0);
        // Output flows; then the window handles nothing for a while: the reader reaches the cap
        // and waits.
        QTRY_VERIFY_WITH_TIMEOUT(received > 0 && source->process().largestInFlight() >= 32 * 1024,
                                 20000);
        // A plain sleep and not qWait(), which would run the event loop and take lines off the
        // reader.
        QThread::msleep(100);
        QElapsedTimer timer;
        timer.start();
        if (destroy) {
            source.reset();
        } else {
            source->stop();
        }
        // Well below the time a wait for the child's end might take: neither stop() nor the
        // destructor may block the window on it.
        QVERIFY(timer.elapsed() < 100);
        // The reader stops waiting, reads to the end of the stopped child and reaps it.
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 20000);
        const int heard = received;
        // After the destroy row there is no source left to ask. After a stop the process id goes
        // back to 0 once the child is reaped.
        if (!destroy) {
            QTRY_COMPARE_WITH_TIMEOUT(source->process().processId(), qint64(0), 20000);
        }
        // What was in flight at the stop is not heard any more.
        QTest::qWait(50);
        QCOMPARE(received, heard);
    }

    void firstErrorChunkIsCutAndTheRestDrained() {
        FakeSource source({"stderr150"});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        QString first;
        for (int i = 0; i < 100; ++i) {
            first += QLatin1Char(char('a' + i % 26));
        }
        // One entry in the list means one call: what the child writes to standard error beyond the
        // cut causes no second one, and its standard output still arrives.
        QCOMPARE(recorder.errors, QStringList{first + "..."});
        QCOMPARE(recorder.outputs, QStringList{"after errors"});
    }

    void aChildThatFloodsStandardErrorKeepsStreaming() {
        FakeSource source({"stderrflood"});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // If the error pipe were no longer read after the first chunk, it would fill up and block
        // the child before it could write this line.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, QStringList{"still streaming"}, 20000);
        QCOMPARE(recorder.errors.size(), 1);
    }

    void errorTextIsCutAfterAHundredCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("exactly 100") << QByteArray(100, 'x') << QString(100, QLatin1Char('x'));
        QTest::newRow("101") << QByteArray(101, 'x') << QString(100, QLatin1Char('x')) + "...";
        // The letter and its combining accent are two code points but one character. With the 99
        // before them they make exactly 100, so nothing is cut.
        QTest::newRow("accented letters count once")
            << QByteArray(99, 'x') + "e\xCC\x81" << QString(99, QLatin1Char('x')) + "e\u0301";
        QTest::newRow("not utf-8") << QByteArray("\xFF\xFF\xFF") << "<3 bytes of non-utf8 data>";
    }

    void errorTextIsCutAfterAHundredCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(
            LogProcess::errorText(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
            expected);
    }

    void exitZeroInTheFirstSecondIsSilent() {
        FakeSource source({"exit", "0"});
        // A longer wait than the usual second, so a slow machine still sees the child end first.
        constexpr int kDelay = 3000;
        // Set before run(), as the delay belongs to the start that follows.
        source.process().setConnectedDelay(kDelay);
        SourceRecorder recorder;
        recorder.attach(source);
        QElapsedTimer sinceRun;
        sinceRun.start();
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // A slower child would be connected by right, and the checks below would say nothing about
        // an early end.
        QVERIFY2(sinceRun.elapsed() < kDelay, "the child took longer than the connected delay");
        // Give the connected check its time; it must find the source idle.
        QTest::qWait(int(kDelay - sinceRun.elapsed()) + 300);
        QVERIFY(recorder.terminations.empty());
        QCOMPARE(recorder.connected, 0);
    }

    void nonZeroExitIsReportedOnce() {
        FakeSource source({"exit", "3"});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // The braces make a list with the single status 3, so a second report would fail the
        // comparison.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.terminations, std::vector<qint32>{3}, 20000);
        QVERIFY(!source.isRunning());
        QVERIFY(!recorder.offGuiThread);
    }

    void launchFailureIsReportedLikeANonZeroExit() {
        FakeSource source({"exit", "0"}, QStringLiteral("/nonexistent/quorbel-child"));
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.terminations,
                                  std::vector<qint32>{LogProcess::kLaunchFailedStatus}, 20000);
        QVERIFY(!source.isRunning());
        // The status alone does not say what went wrong, so a single error text has to name the
        // program that could not be started.
        QCOMPARE(recorder.errors.size(), 1);
        QVERIFY(recorder.errors.first().contains("/nonexistent/quorbel-child"));
    }

    void connectedAfterTheDelayAndStopIsNoFailure() {
        FakeSource source({"stay"});
        source.process().setConnectedDelay(100);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.connected, 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, QStringList{"ready"}, 20000);
        const pid_t pid = pid_t(source.process().processId());
        QVERIFY(pid > 0);
        source.stop();
        // False at once, although the child may still be dying; the process id tells when it is
        // really gone.
        QVERIFY(!source.isRunning());
        // The child dies of SIGINT; an end that was asked for is no failure.
        QTRY_COMPARE_WITH_TIMEOUT(source.process().processId(), qint64(0), 20000);
        QVERIFY(recorder.terminations.empty());
        QCOMPARE(recorder.connected, 1);
    }

    void runWhileRunningStartsOneChildAndAnEndedSourceRestarts() {
        FakeSource source({"nofinalnewline"});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // The second run() came while the child was running and must do nothing: another child
        // would have written both lines again.
        QCOMPARE(recorder.outputs, (QStringList{"one", "two"}));
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // A source that ended by itself can run again with the same arguments and callbacks, and
        // the new lines follow the old.
        QCOMPARE(recorder.outputs, (QStringList{"one", "two", "one", "two"}));
    }

    void theEndOfAStoppedChildLeavesItsSuccessorAlone() {
        FakeSource source({"ignoreterm"});
        source.process().setConnectedDelay(300);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.outputs.isEmpty(), 20000);
        const QString first = recorder.outputs.first();
        QVERIFY(first.startsWith("pid "));
        // The child names itself in its first line; the number begins after the four characters of
        // "pid ". It is kept because the source will report another child's id later.
        const pid_t stubborn = pid_t(first.mid(4).toInt());

        source.stop();
        QVERIFY(!source.isRunning());
        const qsizetype heard = recorder.outputs.size();
        QTest::qWait(300);
        QVERIFY(isAlive(stubborn)); // it ignores SIGINT and SIGTERM
        // It goes on writing, but a stopped source delivers nothing more.
        QCOMPARE(recorder.outputs.size(), heard);

        // The same source starts a second child while the first still lives and writes, so
        // whatever comes from the first must not be taken for the second's.
        source.setArguments({"stay"});
        source.run();
        QVERIFY(source.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(recorder.outputs.contains("ready"), 20000);
        const qint64 successor = source.process().processId();
        QVERIFY(successor != stubborn);

        ::kill(stubborn, SIGKILL);
        // The source still has to reap its old child, although it now runs another.
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(stubborn), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.connected, 1, 20000);
        // Time for the old child's end to do harm: it must not stop the source, change the process
        // id or be reported as a failure.
        QTest::qWait(200);
        QVERIFY(source.isRunning());
        QCOMPARE(source.process().processId(), successor);
        QVERIFY(recorder.terminations.empty());
        // Everything heard since the stop is the successor's one line; nothing the old child wrote
        // in between got through.
        QCOMPARE(recorder.outputs.mid(heard), QStringList{"ready"});

        source.stop();
        QTRY_COMPARE_WITH_TIMEOUT(source.process().processId(), qint64(0), 20000);
    }

    void theChildGetsOnlyItsStandardDescriptors() {
        FakeSource source({"fds"});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // The bare label means that the child found no descriptor to list after it.
        QCOMPARE(recorder.outputs, QStringList{"fds:"});
    }

    void theHelperFolderComesFirstOnThePath() {
        QTemporaryDir helpers;
        QVERIFY(helpers.isValid());
        HelperDirectory::setOverride(helpers.path());
        FakeSource source({"path"});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // The override holds for the whole process, so it is taken back before the checks below,
        // which leave the function when they fail.
        HelperDirectory::setOverride({});
        QCOMPARE(recorder.outputs.size(), 1);
        // The colon shows that the folder is an entry of its own, not the beginning of a longer
        // path, and that something follows it.
        QVERIFY2(recorder.outputs.first().startsWith("PATH=" + helpers.path() + ":"),
                 qPrintable(recorder.outputs.first()));
    }

    void aReleasedSourceTakesItsChildAndDeliversNothing() {
        // Declared before the source and so destroyed after it, as the source's callbacks write
        // into it.
        SourceRecorder recorder;
        auto source = std::make_unique<FakeSource>(QStringList{"stay"});
        source->process().setConnectedDelay(200);
        recorder.attach(*source);
        source->run();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, QStringList{"ready"}, 20000);
        const pid_t pid = pid_t(source->process().processId());
        // The connected check may have come already; none may come after the release.
        recorder.connected = 0;
        source.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 20000);
        // Twice the connected delay, so a check still pending at the release would have come by
        // now.
        QTest::qWait(400);
        QCOMPARE(recorder.connected, 0);
        QVERIFY(recorder.terminations.empty());
    }

    // With no callback set, output, error text, a clean end and a failing one all have to pass
    // without a call into an empty handler. Reaching the end of both runs is the whole check.
    void absentCallbacksAreSkipped() {
        FakeSource source({"stderr150"});
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        FakeSource failing({"exit", "4"});
        failing.run();
        QTRY_VERIFY_WITH_TIMEOUT(!failing.isRunning(), 20000);
    }
};

// Sets up a core application without a window system; its event loop is what the waiting macros
// run.
QTEST_GUILESS_MAIN(LogProcessTest)
#include "logprocess_test.moc"
