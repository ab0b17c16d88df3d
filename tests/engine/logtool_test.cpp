// The `log` stand-in (tools/log), driven through its fixture mode and, for the whole road,
// through a system-log source.
#include "engine/systemloginputprovider.h"
#include "helpers/sourcerecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The full path into the build folder keeps a different program named log on the PATH from being
// started by mistake.
QString logTool() {
    return buildDir() + QStringLiteral("/tools/log/log");
}

const QStringList kSourceArguments{"stream",    "--info",        "--debug", "--signpost",
                                   "--process", "My\\ App",      "--style", "ndjson",
                                   "--source",  "--no-backtrace"};

// Builds one journal entry. The identifier My App is filled in only if the caller gave none of the
// three fields a process name is matched on; otherwise an entry meant to match by _COMM or _EXE
// alone would match by its identifier. The message, time and process id replace values of the same
// name in fields.
QJsonObject entry(const QString &message, QJsonObject fields = {}) {
    fields.insert("MESSAGE", message);
    if (!fields.contains("SYSLOG_IDENTIFIER") && !fields.contains("_COMM") &&
        !fields.contains("_EXE")) {
        fields.insert("SYSLOG_IDENTIFIER", "My App");
    }
    // Microseconds since 1970, as a string. 978307200 seconds is the start of 2001 in UTC, so this
    // is 10.123456 seconds into that year.
    fields.insert("__REALTIME_TIMESTAMP", "978307210123456");
    fields.insert("_PID", "4242");
    return fields;
}

// What one run of the tool left behind. The exit code is -1 unless the tool ended normally, lines
// holds the output without empty lines, and raw keeps the bytes untouched for tests that look for
// separators.
struct Run {
    int exitCode = -1;
    QList<QByteArray> lines;
    QByteArray raw;
    QByteArray error;
};

// Writes the entries as one compact JSON object a line, points the tool at that file through its
// environment and waits for it to end. The temporary folder lives until the function returns, so
// the file is there for the whole run.
Run runTool(const QStringList &arguments, const QList<QJsonObject> &entries) {
    QTemporaryDir dir;
    QFile fixture(dir.filePath("entries.json"));
    if (fixture.open(QIODevice::WriteOnly)) {
        for (const QJsonObject &e : entries) {
            fixture.write(QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n');
        }
        // Flushes what is still buffered; the tool opens the file by name and would otherwise miss
        // the end of it.
        fixture.close();
    }
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORBEL_LOG_FIXTURE", fixture.fileName());
    // The tool prints local time, so the zone is fixed to make the expected timestamps hold on
    // each machine.
    environment.insert("TZ", "UTC");
    tool.setProcessEnvironment(environment);
    tool.start(logTool(), arguments);
    tool.waitForFinished(30000);
    Run run;
    // QProcess gives a meaningful exit code only after a normal end; a crash is turned into -1 so
    // that it cannot pass for a success.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.raw = tool.readAllStandardOutput();
    run.error = tool.readAllStandardError();
    run.lines = run.raw.split('\n');
    // Splitting "a\nb\n" gives a, b and an empty piece after the last newline, which is no record.
    run.lines.removeAll(QByteArray());
    return run;
}

// Tells whether the process blocks both SIGINT and SIGTERM, read from its status under /proc. A
// process that is already gone has no such file and gives false.
bool blocksStopSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigBlk:")) {
            // The mask is hexadecimal and signal n is bit n - 1. SIGINT is 2 and SIGTERM is 15 on
            // Linux, so the wanted bits are 0x2 and 0x4000, and a mask of 0x4002 passes while
            // 0x4000 alone does not. The 7 skips "SigBlk:".
            const qulonglong mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const qulonglong wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
            return (mask & wanted) == wanted;
        }
    }
    return false;
}

// The bytes waiting in a pipe.
int waitingBytes(int fd) {
    // FIONREAD counts the bytes without taking them out, so asking does not make room for the
    // writer. A failed call gives -1, which is below the level a caller waits for.
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// A line that is not a JSON object gives an empty one, so the lookups of the callers find nothing
// and their comparisons fail.
QJsonObject parsed(const QByteArray &line) {
    return QJsonDocument::fromJson(line).object();
}

QStringList messages(const Run &run) {
    QStringList list;
    for (const QByteArray &line : run.lines) {
        list << parsed(line).value("eventMessage").toString();
    }
    return list;
}

} // namespace

class LogToolTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Children started later inherit the zone; tzset() makes the C library of this process
        // take it up as well.
        qputenv("TZ", "UTC");
        ::tzset();
        // Qt Test skips all tests when this slot fails, so a missing tool shows up as one clear
        // failure.
        QVERIFY2(QFile::exists(logTool()), qPrintable(logTool()));
    }

    // Without a journal it may read, the tool must not look like a quiet journal: it says why
    // on standard error and exits non-zero, so the window warns and tries again. The journal
    // folders are replaced by empty ones in a mount namespace of the tool's own.
    void withoutAReadableJournalItEnds_data() {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no journal file") << false << QByteArray("there is no journal file");
        QTest::newRow("journal file this user may not read")
            << true << QByteArray("permission denied");
    }

    void withoutAReadableJournalItEnds() {
        QFETCH(bool, fileThere);
        QFETCH(QByteArray, message);
        // Mount namespaces and the change of user below need root, so without it the test can only
        // be skipped.
        if (::geteuid() != 0) {
            QSKIP("replacing the journal folders needs root; this run is not root");
        }
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With a fixture set, the tool would read that instead of looking for a journal.
        environment.remove("QUORBEL_LOG_FIXTURE");
        tool.setProcessEnvironment(environment);
        // Runs in the child between fork and exec, so the mounts and the change of user touch only
        // the tool. The order counts: first a mount namespace of its own, then all mounts made
        // private, and only then the empty folders on top. With mounts still shared, the empty
        // /run and /var/log could spread to the host.
        tool.setChildProcessModifier([fileThere] {
            // Writes the failed step to standard error and leaves with 99, which the checks below
            // tell apart from a failure of the tool. _exit() skips the exit handlers copied from
            // the parent.
            const auto failed = [](const char *step) {
                [[maybe_unused]] const auto n = ::write(2, step, std::strlen(step));
                ::_exit(99);
            };
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0 ||
                ::mount("tmpfs", "/var/log", "tmpfs", 0, "mode=0755") != 0) {
                failed("no namespace");
            }
            ::mkdir("/run/log", 0755);
            ::mkdir("/run/log/journal", 0755);
            ::mkdir("/var/log/journal", 0755);
            if (fileThere) {
                // As journald leaves it: a folder and a file only root and its group may read.
                ::mkdir("/run/log/journal/0123456789abcdef", 0750);
                const int fd = ::open("/run/log/journal/0123456789abcdef/system.journal",
                                      O_WRONLY | O_CREAT | O_CLOEXEC, 0640);
                if (fd < 0 || ::write(fd, "LPKSHHRH", 8) != 8) {
                    failed("no file");
                }
                ::close(fd);
                // Runs after the file is made, which needs root. Groups go first and the user
                // last, since after setuid() the process may no longer change its groups. Clearing
                // the extra groups matters too, because membership in the file's group would allow
                // reading.
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                    failed("no user");
                }
            }
        });
        tool.start(logTool(), kSourceArguments);
        QVERIFY(tool.waitForStarted(10000));
        const bool ended = tool.waitForFinished(10000);
        // A tool that waits instead of ending is killed here, so the test fails with a message
        // rather than hanging.
        if (!ended) {
            tool.kill();
            tool.waitForFinished(5000);
        }
        const QByteArray error = tool.readAllStandardError();
        QVERIFY2(ended, "the tool kept waiting on a journal it cannot read");
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        // 99 comes from the preparation and not from the tool, so being non-zero is not enough.
        QVERIFY2(tool.exitCode() != 0 && tool.exitCode() != 99, error.constData());
        QVERIFY2(error.startsWith("log: ") && error.contains(message), error.constData());
        QCOMPARE(tool.readAllStandardOutput(), QByteArray());
    }

    void writesTheRecordsTheSourceReads() {
        // The identifier is "myapp", so this entry passes the filter for My App only through the
        // last part of its _EXE path.
        const Run run =
            runTool(kSourceArguments, {entry("Temp: 42", {{"QUORBEL_SUBSYSTEM", "org.example"},
                                                          {"_EXE", "/opt/my/My App"},
                                                          {"SYSLOG_IDENTIFIER", "myapp"}})});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.size(), 1);
        const QJsonObject record = parsed(run.lines.first());
        QCOMPARE(record.value("eventType").toString(), "logEvent");
        QCOMPARE(record.value("eventMessage").toString(), "Temp: 42");
        QCOMPARE(record.value("subsystem").toString(), "org.example");
        // The category is taken from the identifier, not from the name that matched.
        QCOMPARE(record.value("category").toString(), "myapp");
        // The last six digits of the entry's time are the microseconds: 978307210 seconds and
        // 123456 microseconds, written with the offset of UTC.
        QCOMPARE(record.value("timestamp").toString(), "2001-01-01 00:00:10.123456+0000");
        // A string in the journal entry, but a number in the record.
        QCOMPARE(record.value("processID").toInteger(), 4242);
        QCOMPARE(record.value("processImagePath").toString(), "/opt/my/My App");
    }

    void keepsTheNamedProcessOnly() {
        // Each of the three fields is enough for a match. The last entry is made without entry()
        // because it must have no MESSAGE; its identifier fits, yet it may not give a record.
        const Run run =
            runTool(kSourceArguments,
                    {entry("by identifier"), entry("other", {{"SYSLOG_IDENTIFIER", "Other"}}),
                     entry("by executable", {{"_EXE", "/usr/bin/My App"}}),
                     entry("by short name", {{"_COMM", "My App"}}),
                     QJsonObject{{"SYSLOG_IDENTIFIER", "My App"}, {"__REALTIME_TIMESTAMP", "1"}}});
        QCOMPARE(messages(run), (QStringList{"by identifier", "by executable", "by short name"}));
    }

    void matchesAProcessNameTheKernelCut() {
        QStringList arguments = kSourceArguments;
        // The kernel keeps 15 characters of a process name, so this one appears in _COMM as
        // AVeryLongProces. The second entry has 16 characters and so cannot be such a cut; it must
        // not match.
        arguments[5] = "AVeryLongProcessName";
        const Run run = runTool(arguments, {entry("cut", {{"_COMM", "AVeryLongProces"}}),
                                            entry("other", {{"_COMM", "AVeryLongProcesX"}})});
        QCOMPARE(messages(run), QStringList{"cut"});
    }

    void subsystemsAndThePredicate_data() {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("subsystem");
        // A quote inside the name checks that the predicate escapes it and that the tool reads it
        // back unchanged.
        QTest::newRow("own field") << QJsonObject{{"QUORBEL_SUBSYSTEM", "a\"b"}} << "a\"b";
        QTest::newRow("glib domain") << QJsonObject{{"GLIB_DOMAIN", "Gtk"}} << "Gtk";
        QTest::newRow("qt category") << QJsonObject{{"QT_CATEGORY", "qt.net"}} << "qt.net";
        // Qt puts "default" on messages logged without a category, so it says nothing about their
        // origin.
        QTest::newRow("qt default category is none")
            << QJsonObject{{"QT_CATEGORY", "default"}} << "";
        QTest::newRow("none") << QJsonObject{} << "";
    }

    void subsystemsAndThePredicate() {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, subsystem);
        // Runs first without a predicate to see which subsystem the tool derives. The same entry
        // is then filtered with the arguments the real source builds, so the writer and the reader
        // of the predicate are tested against each other.
        const Run all = runTool(kSourceArguments, {entry("x", fields)});
        QCOMPARE(all.lines.size(), 1);
        QCOMPARE(parsed(all.lines.first()).value("subsystem").toString(), subsystem);

        LogInputConfiguration config;
        config.appName = "My App";
        config.subsystem = subsystem;
        const QStringList predicate =
            SystemLogInputProvider::arguments(config, true).mid(1); // after "log"
        QCOMPARE(runTool(predicate, {entry("x", fields)}).lines.size(), 1);
        // One letter more has to match nothing, which rules out a comparison that looks only at
        // the beginning.
        config.subsystem = subsystem + "z";
        QCOMPARE(
            runTool(SystemLogInputProvider::arguments(config, true).mid(1), {entry("x", fields)})
                .lines.size(),
            0);
    }

    void signpostsOnlyWhenAskedFor() {
        const QJsonObject fields{{"QUORBEL_SIGNPOST_NAME", "load"},
                                 {"QUORBEL_SIGNPOST_TYPE", "begin"}};
        const Run with = runTool(kSourceArguments, {entry("s", fields)});
        QCOMPARE(with.lines.size(), 1);
        const QJsonObject record = parsed(with.lines.first());
        QCOMPARE(record.value("eventType").toString(), "signpostEvent");
        QCOMPARE(record.value("signpostName").toString(), "load");
        QCOMPARE(record.value("signpostType").toString(), "begin");
        QStringList without = kSourceArguments;
        without.removeAll("--signpost");
        // Two entries go in and one line comes out: without the option the signpost is dropped and
        // "plain" remains.
        QCOMPARE(runTool(without, {entry("s", fields), entry("plain")}).lines.size(), 1);
    }

    void escapesWhatTheReaderSplitsOn() {
        // The literal is split after \x01 because a hex escape takes in each hex digit that
        // follows, and the d would become part of it.
        const QString message = QString("a\nb\rc\x01"
                                        "d") +
                                QChar(0x85) + "e" + QChar(0x2028) + "f" + QChar(0x2029) + "g\"\\";
        const Run run = runTool(kSourceArguments, {entry(message)});
        QCOMPARE(run.lines.size(), 1);
        // The single newline is the one that ends the record; the one inside the message must have
        // been escaped.
        QCOMPARE(run.raw.count('\n'), 1);
        // These are the UTF-8 forms of U+0085, U+2028 and U+2029, which JSON allows unescaped but
        // which a reader may take for line ends.
        QVERIFY(!run.raw.contains("\xC2\x85"));
        QVERIFY(!run.raw.contains("\xE2\x80\xA8"));
        QVERIFY(!run.raw.contains("\xE2\x80\xA9"));
        QVERIFY(!run.raw.contains('\r'));
        // Escaping may lose nothing: parsing the record gives back the very same message.
        QCOMPARE(parsed(run.lines.first()).value("eventMessage").toString(), message);
    }

    void replacesBytesThatAreNotUtf8() {
        QJsonObject binary = entry("");
        // The journal's JSON form gives a field that is not plain text as an array of byte values.
        // 0xFF cannot occur in UTF-8, so just that byte becomes U+FFFD and its neighbours stay.
        binary.insert("MESSAGE", QJsonArray{'o', 'k', 0xFF, '!'});
        const Run run = runTool(kSourceArguments, {binary});
        QCOMPARE(messages(run), QStringList{QString("ok") + QChar(0xFFFD) + "!"});
    }

    void refusesWhatItDoesNotKnow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("other command") << QStringList{"show"};
        QTest::newRow("unknown option") << QStringList{"stream", "--level", "info"};
        QTest::newRow("other style") << QStringList{"stream", "--style", "json"};
        QTest::newRow("other predicate")
            << QStringList{"stream", "--predicate", "process == \"x\""};
        // The quote after a closes the value, and what follows would make the filter match
        // everything. The tool has to refuse the whole predicate instead of using the part it
        // knows.
        QTest::newRow("quote ends the subsystem early")
            << QStringList{"stream", "--predicate", "'subsystem == \"a\" OR 1 == \"1\"'"};
        QTest::newRow("missing value") << QStringList{"stream", "--process"};
    }

    void refusesWhatItDoesNotKnow() {
        QFETCH(QStringList, arguments);
        // An entry is there to be written, so empty output shows that the tool refused before it
        // wrote a record.
        const Run run = runTool(arguments, {entry("x")});
        QVERIFY(run.exitCode != 0);
        QVERIFY(run.lines.isEmpty());
        QVERIFY(run.error.startsWith("log: "));
    }

    void endsWithZeroOnInterruptAndTerminate_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void endsWithZeroOnInterruptAndTerminate() {
        QFETCH(int, signal);
        QProcess tool;
        tool.start(logTool(), kSourceArguments);
        QVERIFY(tool.waitForStarted());
        // Once it has taken over the two signals (while it waits on the journal), they must
        // end it cleanly.
        QTRY_VERIFY_WITH_TIMEOUT(
            tool.state() == QProcess::NotRunning || blocksStopSignals(tool.processId()), 30000);
        // The wait above also ends when the tool has ended, so a machine without a readable
        // journal is noticed at once and skipped. An end for a different reason goes on to the
        // checks and fails there.
        if (tool.state() == QProcess::NotRunning &&
            tool.readAllStandardError().contains("cannot read the system journal")) {
            QSKIP("no journal file can be read on this machine, so the tool does not wait");
        }
        ::kill(pid_t(tool.processId()), signal);
        QVERIFY(tool.waitForFinished(30000));
        // A process killed by the signal itself would be reported as CrashExit, so this shows that
        // the tool handled it.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);
    }

    // Asked to end in the middle of a long backlog, with a reader that has stopped reading,
    // it ends at once and cleanly instead of working through the rest first.
    void endsPromptlyInTheMiddleOfABacklog() {
        constexpr int total = 20000;
        QTemporaryDir dir;
        QFile fixture(dir.filePath("entries.json"));
        QVERIFY(fixture.open(QIODevice::WriteOnly));
        for (int i = 0; i < total; ++i) {
            fixture.write(
                QJsonDocument(entry("Temp: " + QString::number(i))).toJson(QJsonDocument::Compact) +
                '\n');
        }
        fixture.close();

        // Standard output is a pipe that nobody reads until the end, so the tool fills it and
        // waits for room with most of the fixture still ahead.
        int output[2] = {-1, -1};
        // O_CLOEXEC keeps both original ends out of the tool. The copy that dup2() makes on
        // standard output does not carry the flag, so it alone survives the exec.
        QCOMPARE(::pipe2(output, O_CLOEXEC), 0);
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUORBEL_LOG_FIXTURE", fixture.fileName());
        tool.setProcessEnvironment(environment);
        // The modifier runs after QProcess has set up its own channels, so this replaces the pipe
        // QProcess made for standard output.
        tool.setChildProcessModifier([write = output[1]] { ::dup2(write, STDOUT_FILENO); });
        tool.start(logTool(), kSourceArguments);
        QVERIFY(tool.waitForStarted());
        ::close(output[1]);
        // A Linux pipe normally holds 64 KiB, so 32 KiB can gather without a reader. By then the
        // tool is surely in the middle of its writing.
        QTRY_VERIFY_WITH_TIMEOUT(waitingBytes(output[0]) >= 32768, 30000);

        ::kill(pid_t(tool.processId()), SIGTERM);
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);

        QByteArray written;
        char buffer[65536];
        // read() gives 0 only when no write end is left: the parent closed its own right after the
        // start and the tool has ended. With one still open, this loop would wait for ever.
        for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;) {
            written.append(buffer, n);
        }
        ::close(output[0]);
        QList<QByteArray> lines = written.split('\n');
        // Each record ends with a newline, so the piece after the last one is empty. A record cut
        // off by the signal would leave its beginning here.
        QVERIFY(lines.takeLast().isEmpty()); // whole records only
        // Fewer than 2000 of the 20000 records may have come out; more would mean that the tool
        // went on through the backlog after the signal.
        QVERIFY2(lines.size() < total / 10, qPrintable(QString::number(lines.size())));
        for (const QByteArray &line : std::as_const(lines)) {
            QVERIFY(parsed(line).contains("eventMessage"));
        }
    }

    void aSourceReadsTheToolThroughThePath() {
        QTemporaryDir dir;
        QFile fixture(dir.filePath("entries.json"));
        QVERIFY(fixture.open(QIODevice::WriteOnly));
        fixture.write(QJsonDocument(entry("Temp: 42")).toJson(QJsonDocument::Compact) + '\n');
        // This entry matches the process name but must not come out of the source; its subsystem
        // is what sets it apart from the first.
        fixture.write(QJsonDocument(entry("dropped", {{"QUORBEL_SUBSYSTEM", "com.apple.x"}}))
                          .toJson(QJsonDocument::Compact) +
                      '\n');
        QJsonObject signpost =
            entry("", {{"QUORBEL_SIGNPOST_NAME", "load"}, {"QUORBEL_SIGNPOST_TYPE", "begin"}});
        fixture.write(QJsonDocument(signpost).toJson(QJsonDocument::Compact) + '\n');
        fixture.close();
        // The source starts the tool itself, so the fixture reaches it through the environment of
        // this process.
        qputenv("QUORBEL_LOG_FIXTURE", fixture.fileName().toUtf8());

        LogInputConfiguration config;
        config.appName = "My App";
        SystemLogInputProvider source(config);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // The tool ends by itself at the end of the fixture, so the source stops running without a
        // call to stop().
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 30000);
        // Removed before the checks, because a failed check returns at once and would leave the
        // variable set.
        qunsetenv("QUORBEL_LOG_FIXTURE");
        QCOMPARE(recorder.outputs, (QStringList{"Temp: 42", "signpostEvent:load:begin-10.0"}));
        QVERIFY(recorder.terminations.empty());
    }
};

// The source delivers through an event loop, which the QCoreApplication made here provides without
// a display.
QTEST_GUILESS_MAIN(LogToolTest)
#include "logtool_test.moc"
