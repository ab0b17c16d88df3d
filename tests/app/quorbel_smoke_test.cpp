/*
 * Runs the built quorbel as a separate process and judges it from outside, by its output, its exit
 * code and the files it leaves in temporary folders. The first two cases start a process of their
 * own on a socket of their own. The later ones share m_quorbel: followsFileAndSavesTiles starts
 * it, the next two send it command lines from second processes, and quitsOnTerm ends it. Qt Test
 * runs the slots in the order of their declaration, so that order is part of the test.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// With QUORBEL_BUILD_DIR unset the path is relative to the current folder, and initTestCase stops
// the run unless a program lies there.
QString quorbelPath() {
    return QDir(qEnvironmentVariable("QUORBEL_BUILD_DIR")).filePath(QStringLiteral("src/quorbel"));
}

// Opens and closes the file on each call, so the lines have left the buffer when it returns and
// the process following the file can see them.
void append(const QString &path, const QByteArray &lines) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(lines);
}

} // namespace

/// Starts the real quorbel offscreen on a temporary log file with its own data folders.
class QuorbelSmokeTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QVERIFY(QFile::exists(quorbelPath()));
        QDir(m_home.path()).mkpath("data/quorbel/tile-storage");
        QDir(m_home.path()).mkpath("config");
        QDir(m_home.path()).mkpath("runtime");
        // The XDG rules want a runtime folder that only its owner can use, mode 0700, and Qt
        // checks for that.
        QFile::setPermissions(m_home.filePath("runtime"), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        // Not the first run: the onboarding would come first and no tile window would open.
        QFile flag(m_home.filePath("data/quorbel/tile-storage/defaults-isFirstRun.json"));
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.write("false");
        flag.close();

        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        m_environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        m_environment.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
        // An inherited value would move the socket away from runtime/quorbel-instance, where the
        // later cases look for it.
        m_environment.remove("QUORBEL_INSTANCE_SOCKET");
        m_logFile = m_home.filePath("app.log");
        QFile log(m_logFile);
        QVERIFY(log.open(QIODevice::WriteOnly));
    }

    void firstRunShowsOnlyTheOnboarding() {
        // No settings files at all: the first run shows the onboarding and nothing else, even
        // with a log file on the command line.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir(home.path()).mkpath("runtime");
        QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner);
        // A copy with other folders and another socket: this run must not find the first-run flag
        // that initTestCase wrote, nor meet another instance.
        QProcessEnvironment environment = m_environment;
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        environment.insert("QUORBEL_PRINT_WINDOWS", "1");
        environment.insert("QUORBEL_INSTANCE_SOCKET", home.filePath("runtime/first-socket"));
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(quorbelPath(), {m_logFile});
        QVERIFY(first.waitForStarted(10000));
        QByteArray errors;
        // Reading empties the process's buffer, so each try adds to what came before; a report
        // split over two reads is still found.
        QTRY_VERIFY_WITH_TIMEOUT((errors += first.readAllStandardError()).contains("windows: "),
                                 20000);
        // The onboarding moves past its logo after a second; give any other window time too.
        QTest::qWait(2500);
        errors += first.readAllStandardError();
        const QByteArray output = first.readAllStandardOutput();
        QStringList reports;
        for (const QByteArray &line : errors.split('\n')) {
            if (line.startsWith("windows: ")) {
                reports.append(QString::fromUtf8(line));
            }
        }
        // The whole list is compared, so a second report that came during the wait fails the case
        // too.
        QCOMPARE(reports, QStringList{"windows: [\"quorbel onboarding\"]"});
        QVERIFY(!output.contains(m_logFile.toUtf8()));
        // initTestCase wrote its flag in the other home, so a flag found here was written by this
        // run.
        QFile flag(home.filePath("data/quorbel/tile-storage/defaults-isFirstRun.json"));
        QVERIFY(flag.open(QIODevice::ReadOnly));
        QCOMPARE(flag.readAll().trimmed(), QByteArray("false"));
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        // Code 0 after SIGTERM means that the program caught the signal and left in its own way.
        QCOMPARE(first.exitCode(), 0);
    }

    void launchWithoutArgumentsShowsWelcome() {
        QProcessEnvironment environment = m_environment;
        environment.insert("QUORBEL_PRINT_WINDOWS", "1");
        environment.insert("QUORBEL_INSTANCE_SOCKET", m_home.filePath("runtime/welcome-socket"));
        QProcess quorbel;
        quorbel.setProcessEnvironment(environment);
        quorbel.start(quorbelPath(), {});
        QVERIFY(quorbel.waitForStarted(10000));
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += quorbel.readAllStandardError()).contains("windows: "),
                                 20000);
        // Nothing else follows it on screen: no onboarding, no tile window.
        QTest::qWait(1500);
        errors += quorbel.readAllStandardError();
        QStringList reports;
        for (const QByteArray &line : errors.split('\n')) {
            if (line.startsWith("windows: ")) {
                reports.append(QString::fromUtf8(line));
            }
        }
        QCOMPARE(reports, QStringList{"windows: [\"Welcome to quorbel\"]"});
        // Opened names are printed as a list that starts with a bracket and a quote, so its
        // absence shows that no log was opened.
        QVERIFY(!quorbel.readAllStandardOutput().contains("[\""));
        // The libraries that only a later request needs are not loaded to show a window.
        QFile maps(u"/proc/%1/maps"_qs.arg(quorbel.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // Proves that the map was really read; on an empty one the two checks for absent libraries
        // would pass as well.
        QVERIFY(mapped.contains("libQt6Widgets.so"));
        QVERIFY(!mapped.contains("libQt6Network.so"));
        QVERIFY(!mapped.contains("libhs.so"));

        ::kill(pid_t(quorbel.processId()), SIGTERM);
        QVERIFY(quorbel.waitForFinished(20000));
        QCOMPARE(quorbel.exitCode(), 0);
    }

    void followsFileAndSavesTiles() {
        m_quorbel.setProcessEnvironment(m_environment);
        m_quorbel.setProcessChannelMode(QProcess::SeparateChannels);
        m_quorbel.start(quorbelPath(), {m_logFile});
        QVERIFY(m_quorbel.waitForStarted(10000));
        // The tile window prints the open names once it is on screen.
        const QByteArray opened = QByteArray("[\"" + m_logFile.toUtf8() + "\"]");
        QTRY_VERIFY_WITH_TIMEOUT(readOutput().contains(opened), 20000);

        // tail -F needs a moment to attach; keep appending until the tiles show up.
        const QString layout = m_home.filePath(
            QString("data/quorbel/tile-storage/persisted/") +
            QString::fromLatin1(
                QCryptographicHash::hash(m_logFile.toUtf8(), QCryptographicHash::Md5).toHex()) +
            ".json");
        // The lambda appends before it looks, so each retry adds two more lines. The layout file
        // it reads is named by the MD5 of the log's path, in hex.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                append(m_logFile, "cpu: 42\nstatus: ready\n");
                return headings(layout).contains("cpu") && headings(layout).contains("status");
            }(),
            30000);
        const QJsonObject saved = readJson(layout);
        QCOMPARE(saved.value("processName").toString(), m_logFile);
    }

    // The path is percent-encoded as a whole, slashes included, so "/tmp/a.log" becomes the single
    // segment "%2Ftmp%2Fa.log". The second process must end by itself, and the name must then show
    // up in the first one's output.
    void laterLaunchReachesFirst() {
        const QString other = m_home.filePath("other.log");
        QFile(other).open(QIODevice::WriteOnly);
        QProcess second;
        second.setProcessEnvironment(m_environment);
        const QByteArray encoded = QUrl::toPercentEncoding(other);
        second.start(quorbelPath(), {"vexmoor://new/" + QString::fromLatin1(encoded)});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(readOutput().contains(QByteArray("\"" + other.toUtf8() + "\"")),
                                 20000);
    }

    void stalledInstanceKeepsALaterLaunchOut() {
        // Stopped, the running quorbel holds its socket but answers nobody.
        QCOMPARE(::kill(pid_t(m_quorbel.processId()), SIGSTOP), 0);
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(quorbelPath(), {m_home.filePath("third.log")});
        // The result is kept and the shared process continued before anything is checked: a failed
        // check returns at once and would leave it stopped for the cases that follow.
        const bool finished = second.waitForFinished(60000);
        ::kill(pid_t(m_quorbel.processId()), SIGCONT);
        if (!finished) {
            second.kill();
            second.waitForFinished(5000);
        }
        QVERIFY2(finished, "the later launch went on as a second quorbel");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY2(second.readAllStandardError().contains("not responding"),
                 "no word that the running quorbel does not respond");
        // The later launch must leave the socket alone, since its owner is only stopped and not
        // gone.
        QVERIFY(QFile::exists(m_home.filePath("runtime/quorbel-instance")));
        // Woken up, the instance still reads the command line left in its socket.
        const QByteArray third = QByteArray("\"" + m_home.filePath("third.log").toUtf8() + "\"");
        QTRY_VERIFY_WITH_TIMEOUT(readOutput().contains(third), 20000);
    }

    void quitsOnTerm() {
        ::kill(pid_t(m_quorbel.processId()), SIGTERM);
        QVERIFY(m_quorbel.waitForFinished(20000));
        QCOMPARE(m_quorbel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_quorbel.exitCode(), 0);
        // The socket is gone, so the next launch becomes the running instance itself.
        QVERIFY(!QFile::exists(m_home.filePath("runtime/quorbel-instance")));
    }

    // Runs even when an earlier case failed and quitsOnTerm could not end the process, so none
    // outlives the test.
    void cleanupTestCase() {
        if (m_quorbel.state() != QProcess::NotRunning) {
            m_quorbel.kill();
            m_quorbel.waitForFinished(5000);
        }
    }

private:
    // Gathers all output since the start, because a read removes it from the process; the cases
    // search for names that may have come earlier.
    QByteArray readOutput() {
        m_output += m_quorbel.readAllStandardOutput();
        return m_output;
    }

    // A missing or half-written file gives an empty object, which a polling caller takes as not
    // there yet.
    static QJsonObject readJson(const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The headings of the automatic tiles of a saved layout.
    static QStringList headings(const QString &path) {
        // Takes what stands before the first colon or equals sign: "cpu: 42" gives "cpu". A tile
        // without such a text gives an empty heading.
        QStringList found;
        for (const QJsonValue &row : readJson(path).value("tiles").toArray()) {
            for (const QJsonValue &tile : row.toObject().value("tiles").toArray()) {
                const QString text = tile.toObject().value("autoCaptureString").toString();
                found.append(text.section(':', 0, 0).section('=', 0, 0).trimmed());
            }
        }
        return found;
    }

    // Declared before m_quorbel and so destroyed after it: the process ends before its folders are
    // removed.
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_logFile;
    QProcess m_quorbel;
    QByteArray m_output;
};

QTEST_GUILESS_MAIN(QuorbelSmokeTest)
#include "quorbel_smoke_test.moc"
