/*
 * Starts small fake children through LogProcess and checks what reaches the callbacks: lines in
 * order, shortened error text, exit statuses and the connected notice. FakeSource puts the wrapper
 * behind the InputProvider interface, so a SourceRecorder can attach to it. A test picks the
 * child's behaviour with the first argument, sets its callbacks, calls run() and then waits with
 * the QTRY macros, which keep the event loop turning while callbacks arrive. Tests of stopping or
 * destroying a source note the process id first, because the child can outlive both.
 */
#include "engine/logprocess.h"
#include "helpers/sourcerecorder.h"
#include "platform/helperdirectory.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/wait.h>

namespace {

/// The process wrapper on its own, as a source that passes lines through.
class FakeSource final : public InputProvider {
public:
    explicit FakeSource(QStringList arguments, QString program = fakeChild())
        : m_arguments(std::move(arguments))
        , m_process([]() -> LogProcess::LineDecoder {
            // The outer lambda is a factory and this inner one is the decoder it makes. It returns
            // true for each line, so no line is filtered out here.
            return [](std::string_view line, std::string &text) {
                LogProcess::appendText(line, text);
                return true;
            };
        }) {
        m_process.setProgram(program);
    }

    // Takes effect at the next run(), which hands the list to the wrapper; a child started earlier
    // keeps the arguments it got.
    void setArguments(QStringList arguments) { m_arguments = std::move(arguments); }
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
    LogProcess m_process;
};

// Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
// was not reaped still exists in this sense, so waiting for false also waits for the parent to
// collect it.
bool isAlive(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row.
class LogProcessTest : public QObject {
    Q_OBJECT

private slots:
    void deliversEveryLineInOrder_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("expected");

        // The é takes two bytes in UTF-8, so a write can end between them; the text is only right
        // if the bytes are joined before they are decoded.
        QTest::newRow("line and character split across writes")
            << "split" << QStringList{"first", "Temp: 42", "Café", "last"};
        QTest::newRow("no final newline") << "nofinalnewline" << QStringList{"one", "two"};
        // A line that cannot be decoded becomes a note with its size, and the lines on both sides
        // of it still arrive as text.
        QTest::newRow("bytes that are not utf-8")
            << "nonutf8" << QStringList{"good", "<6 bytes of non-utf8 data>", "also good"};
    }

    void deliversEveryLineInOrder() {
        QFETCH(QString, mode);
        QFETCH(QStringList, expected);

        FakeSource source({mode});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // The source has to count as running as soon as run() returns, before the event loop has
        // turned.
        QVERIFY(source.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        QCOMPARE(recorder.outputs, expected);
        QVERIFY(recorder.terminations.empty());
        QVERIFY(!recorder.offGuiThread);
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
        source.process().setMaximumInFlight(kCap);
        int received = 0;
        bool inOrder = true;
        source.setHandleOutput([&](const QString &text) {
            inOrder = inOrder && text.startsWith(QStringLiteral("line %1 ").arg(received));
            ++received;
            // A slow window: the child could write much faster than this.
            if (received % 500 == 0) {
                // 60000 lines give 120 pauses of 2 ms, about a quarter of a second in all.
                QThread::usleep(2000);
            }
        });
        source.run();
        QTRY_COMPARE_WITH_TIMEOUT(received, kLines, 60000);
        QVERIFY(inOrder);
        // With a peak of zero the cap check below would pass without proving anything.
        QVERIFY(source.process().largestInFlight() > 0);
        QVERIFY(source.process().largestInFlight() <= kCap);
        // In the "stay" row the child does not end by itself, so there is no end to wait for.
        if (end == u"exit") {
            QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        }
        // Leaves time for a line delivered twice or too late; the count must not move any more.
        QTest::qWait(100);
        QCOMPARE(received, kLines);
    }

    void stopAndDestructionWhileTheReaderWaitsReturnPromptly_data() {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stop") << false;
        QTest::newRow("destroy") << true;
    }

    void stopAndDestructionWhileTheReaderWaitsReturnPromptly() {
        QFETCH(bool, destroy);
        // Held by pointer so that the destroy row can end the source in mid-test while received
        // and pid live on.
        auto source = std::make_unique<FakeSource>(QStringList{"flood", "200000", "stay"});
        source->process().setMaximumInFlight(64 * 1024);
        int received = 0;
        source->setHandleOutput([&](const QString &) { ++received; });
        source->run();
        // Asked for now, because in the destroy row there is no source left to ask later.
        const pid_t pid = pid_t(source->process().processId());
        QVERIFY(pid > 0);
        // Output flows; then the window handles nothing for a while: the reader reaches the cap
        // and waits.
        QTRY_VERIFY_WITH_TIMEOUT(received > 0 && source->process().largestInFlight() >= 32 * 1024,
                                 20000);
        // Unlike QTest::qWait, msleep blocks this thread without running the event loop. Nothing
        // is handled meanwhile, so the bytes in flight can only pile up towards the cap.
        QThread::msleep(100);
        QElapsedTimer timer;
        timer.start();
        if (destroy) {
            source.reset();
        } else {
            source->stop();
        }
        // Neither stop() nor the destructor may wait for the child to end; that happens in the
        // background and is checked next.
        QVERIFY(timer.elapsed() < 100);
        // The reader stops waiting, reads to the end of the stopped child and reaps it.
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 20000);
        const int heard = received;
        // After the reset there is no object to ask, so only the stop row checks that the process
        // id falls back to 0.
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
        // Rebuilds the first 100 letters of the child's error text, the alphabet over and over: i
        // = 25 gives z, i = 26 gives a again, and the last, i = 99, gives v since 99 % 26 is 21.
        for (int i = 0; i < 100; ++i) {
            first += QLatin1Char(char('a' + i % 26));
        }
        QCOMPARE(recorder.errors, QStringList{first + "..."});
        QCOMPARE(recorder.outputs, QStringList{"after errors"});
    }

    // A child blocks when its standard error pipe is full. The line on standard output can only
    // come if the wrapper goes on reading standard error after it has reported the first chunk.
    void aChildThatFloodsStandardErrorKeepsStreaming() {
        FakeSource source({"stderrflood"});
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, QStringList{"still streaming"}, 20000);
        QCOMPARE(recorder.errors.size(), 1);
    }

    void errorTextIsCutAfterAHundredCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("exactly 100") << QByteArray(100, 'x') << QString(100, QLatin1Char('x'));
        QTest::newRow("101") << QByteArray(101, 'x') << QString(100, QLatin1Char('x')) + "...";
        // 99 letters, an e and a combining accent are 102 bytes and 101 code points, but 100
        // characters as a reader sees them. Nothing may be cut, so counting bytes or code points
        // would fail this row.
        QTest::newRow("accented letters count once")
            << QByteArray(99, 'x') + "e\xCC\x81" << QString(99, QLatin1Char('x')) + "e\u0301";
        QTest::newRow("not utf-8") << QByteArray("\xFF\xFF\xFF") << "<3 bytes of non-utf8 data>";
    }

    void errorTextIsCutAfterAHundredCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // Called on the class itself, so the limit is tested without a child. The size is passed
        // along because a string_view made from the pointer alone would stop at a zero byte.
        QCOMPARE(
            LogProcess::errorText(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
            expected);
    }

    void exitZeroInTheFirstSecondIsSilent() {
        FakeSource source({"exit", "0"});
        // A longer wait than the usual second, so a slow machine still sees the child end first.
        constexpr int kDelay = 3000;
        source.process().setConnectedDelay(kDelay);
        SourceRecorder recorder;
        recorder.attach(source);
        // Started just before run(), so it runs slightly ahead of the connected delay; the 300 ms
        // added to the wait below cover the difference. If the child is gone after 50 ms, the wait
        // is 3000 - 50 + 300 = 3250 ms.
        QElapsedTimer sinceRun;
        sinceRun.start();
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // If the child had outlived the delay, a connected call would be correct and the checks
        // below would prove nothing.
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
        QTRY_COMPARE_WITH_TIMEOUT(recorder.terminations, std::vector<qint32>{3}, 20000);
        QVERIFY(!source.isRunning());
        QVERIFY(!recorder.offGuiThread);
    }

    void launchFailureIsReportedLikeANonZeroExit() {
        // The program does not exist, so no child ever runs and the arguments play no part.
        FakeSource source({"exit", "0"}, QStringLiteral("/nonexistent/quorbel-child"));
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.terminations,
                                  std::vector<qint32>{LogProcess::kLaunchFailedStatus}, 20000);
        QVERIFY(!source.isRunning());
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
        // Two separate steps: the source counts as stopped as soon as stop() returns, while
        // processId() falls to 0 only later, when the child is gone.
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
        // A second child here would double the lines compared below.
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        QCOMPARE(recorder.outputs, (QStringList{"one", "two"}));
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        // The recorder is not cleared between the runs, so the lines of the second follow those of
        // the first.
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
        // Skips the four characters of "pid ", so "pid 1234" gives 1234.
        const pid_t stubborn = pid_t(first.mid(4).toInt());

        source.stop();
        QVERIFY(!source.isRunning());
        // The baseline for both later checks: the count must not grow while the source is stopped,
        // and whatever comes after this index must be from the successor.
        const qsizetype heard = recorder.outputs.size();
        QTest::qWait(300);
        QVERIFY(isAlive(stubborn)); // it ignores SIGINT and SIGTERM
        // It goes on writing, but a stopped source delivers nothing more.
        QCOMPARE(recorder.outputs.size(), heard);

        // The first child is still alive and writing at this point, so two children of one source
        // overlap from here on.
        source.setArguments({"stay"});
        source.run();
        QVERIFY(source.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(recorder.outputs.contains("ready"), 20000);
        const qint64 successor = source.process().processId();
        QVERIFY(successor != stubborn);

        ::kill(stubborn, SIGKILL);
        // Only a reaped child passes this, so the end of the first has been collected while the
        // second runs.
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(stubborn), 20000);
        // One call and not two: the first child is stopped before its 300 ms have passed, and the
        // successor stays long enough.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.connected, 1, 20000);
        // Time for a late effect of the first child's end to show, such as a report of its death
        // by SIGKILL.
        QTest::qWait(200);
        QVERIFY(source.isRunning());
        QCOMPARE(source.process().processId(), successor);
        QVERIFY(recorder.terminations.empty());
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
        // Nothing may follow the colon: a further open descriptor would be listed there.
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
        // Taken back before the checks below, because a failed check returns at once and would
        // leave the override to the tests that follow.
        HelperDirectory::setOverride({});
        QCOMPARE(recorder.outputs.size(), 1);
        // The colon makes the whole first entry match; without it a folder whose name merely
        // begins with the helper path would pass too.
        QVERIFY2(recorder.outputs.first().startsWith("PATH=" + helpers.path() + ":"),
                 qPrintable(recorder.outputs.first()));
    }

    void aReleasedSourceTakesItsChildAndDeliversNothing() {
        SourceRecorder recorder;
        auto source = std::make_unique<FakeSource>(QStringList{"stay"});
        source->process().setConnectedDelay(200);
        recorder.attach(*source);
        source->run();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outputs, QStringList{"ready"}, 20000);
        const pid_t pid = pid_t(source->process().processId());
        // The connected check may have come already; none may come after the release.
        recorder.connected = 0;
        // The recorder outlives the source, so a callback that came too late would still be
        // counted.
        source.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 20000);
        // Twice the connected delay, so a check left pending by the released source would have
        // fired by now.
        QTest::qWait(400);
        QCOMPARE(recorder.connected, 0);
        QVERIFY(recorder.terminations.empty());
    }

    // No handler is set on either source, so error text, output lines and the exit status 4 must
    // each be dropped without calling an empty handler.
    void absentCallbacksAreSkipped() {
        FakeSource source({"stderr150"});
        source.run();
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        FakeSource failing({"exit", "4"});
        failing.run();
        QTRY_VERIFY_WITH_TIMEOUT(!failing.isRunning(), 20000);
    }
};

// Gives the tests a QCoreApplication, whose event loop the deliveries need, without asking for a
// display.
QTEST_GUILESS_MAIN(LogProcessTest)
#include "logprocess_test.moc"
