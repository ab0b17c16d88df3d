// The whole road of a journal record: a real journald, `systemd-cat` / `logger --journald`,
// the `log` stand-in, the system-log source, a window controller's tiles. Needs root (it may start
// journald itself); without it the test says so and is skipped.
#include "engine/appmodel.h"
#include "engine/capturegroups.h"
#include "engine/systemloginputprovider.h"
#include "engine/windowfilewriter.h"
#include "helpers/sourcerecorder.h"
#include "platform/mainqueue.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kJournald = QStringLiteral("/lib/systemd/systemd-journald");
const QString kSocket = QStringLiteral("/run/systemd/journal/socket");

// Connecting a datagram socket sends nothing, so a running journal is not disturbed. A socket file
// left behind by a journal that has ended refuses the connection, which a mere check for the file
// would not notice.
bool journalListens() {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = kSocket.toUtf8();
    // The 27 bytes of the path fit into `sun_path`, and the zeroed address supplies the byte that
    // ends it.
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const bool listens =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return listens;
}

// True only if the program started, took the input and ended with exit code 0 within the time
// limits.
bool feed(const QString &program, const QStringList &arguments, const QByteArray &input) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return false;
    }
    process.write(input);
    // The tools read standard input up to its end; without this they would go on waiting and
    // `waitForFinished` would run out.
    process.closeWriteChannel();
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

/// The heading of every automatic tile and its value.
QMap<QString, QString> tileValues(const AppModel &model) {
    // Tiles with the same heading share one entry and the later one wins; tiles without a heading
    // meet under "-".
    QMap<QString, QString> values;
    for (const auto &tile : model.allTiles()) {
        values.insert(tile->autoCaptureHeadline().value_or(QStringLiteral("-")), tile->value());
    }
    return values;
}

} // namespace

// Sends records through the journal with `logLine` and `logFields` and looks at what comes out of
// the system-log source. `initTestCase` takes a lock shared between runs and starts journald if
// none listens; `cleanupTestCase` undoes just what was done. The records carry `m_name` as their
// identifier, which is also the `appName` the sources ask for. Each test first repeats probes
// until one comes back, as earlier records would be lost, and ends with a record that marks the
// others as handled.
class JournalTest : public QObject {
    Q_OBJECT

    int m_lock = -1;
    // Belongs to the class because the daemon has to outlive `initTestCase` and serve the tests
    // after it.
    QProcess m_journald;
    bool m_startedJournald = false;
    QString m_name;

    bool logLine(const QByteArray &text) {
        return feed("systemd-cat", {"-t", m_name}, text + "\n");
    }

    // `fields` holds one FIELD=value per line, each with its line end. The identifier in front is
    // the one that `systemd-cat -t` sets in `logLine`, so both kinds of record reach the same
    // source.
    bool logFields(const QByteArray &fields) {
        return feed("logger", {"--journald"},
                    "SYSLOG_IDENTIFIER=" + m_name.toUtf8() + "\n" + fields);
    }

    /// Logs a probe until the source sees one: `log` follows new entries only, so nothing
    /// logged before it is ready would arrive.
    bool waitUntilStreaming(SourceRecorder &recorder) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            if (!logLine("probe")) {
                return false;
            }
            if (QTest::qWaitFor([&] { return recorder.outputs.contains("probe"); }, 500)) {
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase() {
        if (::geteuid() != 0) {
            QSKIP("starting a journal needs root; this run is not root");
        }
        if (!QFileInfo(kJournald).isExecutable()) {
            QSKIP("systemd-journald is not installed");
        }
        // Another run of this test (another checkout) may be using a journal it started.
        const QByteArray lockPath = (QDir::tempPath() + "/quorbel-journal-test.lock").toUtf8();
        // Opened with O_CLOEXEC so that the journald started below does not inherit the descriptor
        // and hold the lock after this process has ended.
        m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(m_lock >= 0);
        QElapsedTimer waited;
        waited.start();
        // A blocking lock could wait forever; trying every 100 ms allows giving up after 100
        // seconds.
        while (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            if (waited.elapsed() > 100000) {
                QSKIP("another journal test kept its lock for too long");
            }
            QTest::qWait(100);
        }
        // The process id keeps this run's records apart from those of other runs in a shared
        // journal.
        m_name = QStringLiteral("quorbel-e2e-%1").arg(::getpid());

        if (journalListens()) {
            return; // a running journald is shared
        }
        QVERIFY(QDir().mkpath("/run/systemd/journal"));
        // Runs in the child before the daemon is executed: the kernel sends it SIGTERM when its
        // parent dies, so a crashed test leaves no journald behind.
        m_journald.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Puts standard error into what `readAll()` returns, so the skip message below can show
        // why the daemon failed.
        m_journald.setProcessChannelMode(QProcess::MergedChannels);
        m_journald.start(kJournald, {});
        if (!m_journald.waitForStarted(10000)) {
            QSKIP(qPrintable("could not start systemd-journald: " + m_journald.errorString()));
        }
        // Set before waiting for the socket, so that cleanup ends the daemon even if the wait ends
        // in a skip.
        m_startedJournald = true;
        if (!QTest::qWaitFor(journalListens, 20000)) {
            QSKIP(qPrintable("systemd-journald did not open its socket: " +
                             QString::fromUtf8(m_journald.readAll())));
        }
    }

    void cleanupTestCase() {
        // Also runs after a setup that ended early, hence the checks. The daemon is ended before
        // the lock is released; otherwise the next run could find a journal that is about to go
        // away.
        if (m_startedJournald) {
            m_journald.terminate();
            m_journald.waitForFinished(10000);
        }
        if (m_lock >= 0) {
            ::close(m_lock);
        }
    }

    void recordsReachTheTilesOfAWindow() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Set before the models are made, so that what they look up below the XDG folders is found
        // in the temporary home and not in that of the user.
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        AlertQueue alerts;
        // Declared before the model, which gets pointers to both the preferences and the alerts,
        // so they outlive it even if a check ends the test early.
        PreferencesModel preferences(CaptureGroups::builtIn(), &alerts);
        for (const auto &group : CaptureGroups::builtIn()) {
            preferences.setAutoCaptureEnabled(group.id, true);
        }
        // The settings are fetched as a whole, changed and set again as a whole, so the other
        // values stay as they were.
        GeneralPreferences general = preferences.general();
        general.showDefaultTile = false;
        preferences.setGeneral(general);

        auto model = std::make_unique<AppModel>();
        // Updates stay off while the model is put together and are turned on again just before the
        // input starts.
        model->setShouldUpdate(false);
        model->setProcessName(m_name);
        model->setPreferences(&preferences);
        model->setAlertQueue(&alerts);
        LogInputConfiguration config;
        config.appName = m_name;
        config.preferences = &preferences;
        model->setInputProvider(std::make_unique<SystemLogInputProvider>(config));
        model->loadTiles();
        model->setShouldUpdate(true);
        model->startInput();

        // `log` follows new entries only: probe until one makes its tile.
        QElapsedTimer waited;
        waited.start();
        bool streaming = false;
        // Each probe gets half a second before the next one is sent, for at most about a minute.
        // Any of them will do, since "Probe: 1" and "Probe: 2" both belong to the heading "Probe".
        for (int probe = 1; !streaming && waited.elapsed() < 60000; ++probe) {
            QVERIFY(logLine("Probe: " + QByteArray::number(probe)));
            streaming = QTest::qWaitFor([&] { return tileValues(*model).contains("Probe"); }, 500);
        }
        QVERIFY2(streaming, "no probe reached a tile through the log tool");

        QVERIFY(logLine("Temp: 42"));
        // A signpost record: its tile is expected under the signpost's name, "load", and not under
        // the message text.
        QVERIFY(logFields("MESSAGE=begin\nQUORBEL_SUBSYSTEM=org.quorbel.test\n"
                          "QUORBEL_SIGNPOST_NAME=load\nQUORBEL_SIGNPOST_TYPE=begin\n"));
        QVERIFY(logFields("MESSAGE=Subsystem: on\nQUORBEL_SUBSYSTEM=org.quorbel.test\n"));
        // The message alone would make a tile "Hidden"; the subsystem is what has to keep it away.
        QVERIFY(logFields("MESSAGE=Hidden: 1\nQUORBEL_SUBSYSTEM=com.apple.quorbel\n"));
        // Sent last as a marker. Once its tile exists, the records before it have had their turn,
        // which gives the check that "Hidden" is absent its meaning.
        QVERIFY(logLine("Done: yes"));
        QTRY_VERIFY_WITH_TIMEOUT(tileValues(*model).contains("Done"), 30000);
        // Runs what is still queued for the main thread before the tiles are read.
        MainQueue::runPending();

        const QMap<QString, QString> values = tileValues(*model);
        QCOMPARE(values.value("Temp"), "42");
        QCOMPARE(values.value("Subsystem"), "on");
        QVERIFY2(values.contains("load"), qPrintable(QStringList(values.keys()).join(", ")));
        QVERIFY(!values.contains("Hidden"));
        QVERIFY(model->inputProvider()->isRunning());

        // The order matters: the input is shut down first, then pending file writes finish, then
        // the model goes, and the last queued calls run while the preferences, the alerts and the
        // temporary home still exist.
        model->shutdown();
        WindowFileWriter::waitForDone();
        model.reset();
        MainQueue::runPending();
    }

    void aSubsystemRestrictsTheStream() {
        LogInputConfiguration config;
        config.appName = m_name;
        config.subsystem = QStringLiteral("org.quorbel.test");
        SystemLogInputProvider source(config);
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        QElapsedTimer waited;
        waited.start();
        // Probes of the subsystem, since the stream shows nothing else.
        bool streaming = false;
        while (!streaming && waited.elapsed() < 60000) {
            QVERIFY(logFields("MESSAGE=probe\nQUORBEL_SUBSYSTEM=org.quorbel.test\n"));
            streaming = QTest::qWaitFor([&] { return recorder.outputs.contains("probe"); }, 500);
        }
        QVERIFY(streaming);
        recorder.outputs.clear();
        // The two records that must be held back go first and "mine" last, so its arrival shows
        // that they were passed over and are not merely late.
        QVERIFY(logLine("no subsystem"));
        QVERIFY(logFields("MESSAGE=other\nQUORBEL_SUBSYSTEM=org.quorbel.other\n"));
        QVERIFY(logFields("MESSAGE=mine\nQUORBEL_SUBSYSTEM=org.quorbel.test\n"));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.outputs.contains("mine"), 30000);
        // Several probes may have been sent before the first was seen, and the others can still
        // arrive after the clearing above.
        recorder.outputs.removeAll("probe");
        QCOMPARE(recorder.outputs, QStringList{"mine"});
        source.stop();
    }
};

QTEST_GUILESS_MAIN(JournalTest)
#include "journal_test.moc"
