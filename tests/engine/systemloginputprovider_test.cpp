/*
 * Follows a system log line from the tool's command line to the text handed on. The argument list
 * is checked by itself, then LogRecordDecoder with single JSON lines, and last
 * SystemLogInputProvider with a child process that is found under the name log in an overridden
 * helper directory. The cases share one preferences store, made in initTestCase, and
 * configuration() writes into that store before it returns a configuration pointing to it. A later
 * call therefore changes the options for configurations and decoders made earlier too. Environment
 * variables and the helper directory override hold for the whole process, so they are set before a
 * source runs.
 */
#include "engine/linesplitter.h"
#include "engine/logrecorddecoder.h"
#include "engine/systemloginputprovider.h"
#include "helpers/sourcerecorder.h"
#include "platform/helperdirectory.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

// Builds one log line in JSON. The subsystem and message are pasted in unescaped, so a caller
// writes JSON escapes itself: backslash and n in the message arrive as a line break. Anything in
// extra goes before the closing brace and has to begin with a comma.
QByteArray record(const QByteArray &subsystem, const QByteArray &message,
                  const QByteArray &extra = {}) {
    return R"({"eventType":"logEvent","eventMessage":")" + message + R"(","subsystem":")" +
           subsystem +
           R"(","category":"c","timestamp":"2026-12-19 03:41:35.123456+0000","processID":7,)"
           R"("processImagePath":"/usr/bin/app")" +
           extra + "}";
}

// The event message is empty here, so the expected text can only come from the signpost's name,
// type and timestamp.
QByteArray signpost(const QByteArray &timestamp, const QByteArray &extra = {}) {
    return R"({"eventType":"signpostEvent","eventMessage":"","subsystem":"org.example","category":"c",)"
           R"("timestamp":")" +
           timestamp +
           R"(","processID":7,"processImagePath":"/usr/bin/app","signpostName":"load",)"
           R"("signpostType":"begin")" +
           extra + "}";
}

} // namespace

class SystemLogInputProviderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Declared after the temporary directory, and so destroyed before it: the directory is still
    // there for as long as the store lives.
    std::unique_ptr<PreferencesModel> m_preferences;

    // Saves the two options in the shared store and returns a configuration that holds a plain
    // pointer to it. Needs initTestCase to have run, and the configuration must not outlive this
    // test object. A missing subsystem means that none is configured.
    LogInputConfiguration configuration(const QString &name, std::optional<QString> subsystem,
                                        bool ignoreNoSubsystem = false, bool signposts = true) {
        // Starting from the current settings keeps the fields that are not named here as they
        // were.
        GeneralPreferences general = m_preferences->general();
        general.ignoreLogsWithNoSubsystem = ignoreNoSubsystem;
        general.enableSignpostData = signposts;
        m_preferences->setGeneral(general);
        LogInputConfiguration config;
        config.appName = name;
        config.subsystem = std::move(subsystem);
        config.preferences = m_preferences.get();
        return config;
    }

private slots:
    void initTestCase() {
        // Changing TZ alone is not enough in a running process; tzset makes the C library take up
        // the new value.
        qputenv("TZ", "UTC");
        ::tzset();
        QVERIFY(m_home.isValid());
        // Set before the store is built, so that whatever looks up the XDG directories from here
        // on is led into the temporary directory.
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        m_preferences = std::make_unique<PreferencesModel>(QList<AutoCaptureGroup>{}, nullptr);
    }

    void arguments_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subsystem");
        QTest::addColumn<bool>("signposts");
        QTest::addColumn<QStringList>("expected");

        // The expected order is fixed: this head, --signpost if wanted, the process name, the
        // tail, and the predicate last if there is a subsystem.
        const QStringList head{"log", "stream", "--info", "--debug"};
        const QStringList tail{"--style", "ndjson", "--source", "--no-backtrace"};
        QTest::newRow("plain name")
            << "Finder" << QString() << true
            << head + QStringList{"--signpost", "--process", "Finder"} + tail;
        QTest::newRow("blank gets a backslash")
            << "My App" << QString() << true
            << head + QStringList{"--signpost", "--process", "My\\ App"} + tail;
        QTest::newRow("no signposts")
            << "Finder" << QString() << false << head + QStringList{"--process", "Finder"} + tail;
        QTest::newRow("subsystem")
            << "Finder"
            << "org.example" << false
            << head + QStringList{"--process", "Finder"} + tail +
                   QStringList{"--predicate", "'subsystem == \"org.example\"'"};
        // The single quotes are part of the argument itself. Inside them the quote in a"b gets a
        // backslash, so it does not close the predicate's string.
        QTest::newRow("quoted subsystem")
            << "Finder"
            << "a\"b" << false
            << head + QStringList{"--process", "Finder"} + tail +
                   QStringList{"--predicate", "'subsystem == \"a\\\"b\"'"};
        // The backslash has to be escaped as well as the quote. With the quote alone escaped, a\"
        // would become a\\", which reads as one literal backslash followed by a closing quote, and
        // the || 1 would become part of the condition. With both escaped it is a\\\" and the
        // string goes on.
        QTest::newRow("backslash in subsystem cannot end the quote")
            << "Finder"
            << "a\\\" || 1" << false
            << head + QStringList{"--process", "Finder"} + tail +
                   QStringList{"--predicate", "'subsystem == \"a\\\\\\\" || 1\"'"};
    }

    void arguments() {
        QFETCH(QString, name);
        QFETCH(QString, subsystem);
        QFETCH(bool, signposts);
        QFETCH(QStringList, expected);
        // A null string in the table stands for no subsystem, which a plain QString column could
        // not tell otherwise. An empty but non-null string would count as configured.
        const auto config = configuration(
            name, subsystem.isNull() ? std::nullopt : std::optional<QString>(subsystem));
        // The configuration has signposts switched on in its preferences, so the rows with false
        // show that the argument is enough to leave --signpost out.
        QCOMPARE(SystemLogInputProvider::arguments(config, signposts), expected);
    }

    void filtersAndTexts_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("subsystem");
        QTest::addColumn<bool>("ignoreNoSubsystem");
        QTest::addColumn<QString>("expected"); // a null text: dropped

        // One null string serves two columns: as subsystem it means none is configured, as
        // expected text it means the line is dropped.
        const QString none;
        QTest::newRow("ordinary record")
            << record("org.example", "Temp: 42") << none << false << "Temp: 42";
        QTest::newRow("message keeps its own line breaks")
            << record("org.example", "a\\nb") << none << false << "a\nb";
        QTest::newRow("control message passes")
            << record("", "$sys:reset") << none << false << "$sys:reset";
        QTest::newRow("platform subsystem")
            << record("com.apple.network", "x") << none << false << none;
        // The test on com.apple does not stop at a dot, so com.applesauce is dropped along with
        // com.apple.network.
        QTest::newRow("plain prefix test")
            << record("com.applesauce", "x") << none << false << none;
        QTest::newRow("configured subsystem") << record("a.b", "x") << "a.b" << false << "x";
        // A configured subsystem is compared as a whole: with a.b set, a.b.c does not pass.
        QTest::newRow("no prefix rule for the configured subsystem")
            << record("a.b.c", "x") << "a.b" << false << none;
        QTest::newRow("empty subsystem ignored") << record("", "x") << none << true << none;
        QTest::newRow("empty subsystem kept") << record("", "x") << none << false << "x";
        QTest::newRow("banner line")
            << QByteArray("Filtering the log data using \"x\"") << none << false << none;
        // Category, timestamp, process id and image path are absent. The line is valid JSON and
        // has a message, yet it is dropped.
        QTest::newRow("missing key")
            << QByteArray(R"({"eventType":"logEvent","eventMessage":"x","subsystem":""})") << none
            << false << none;
        // A process id below zero costs the whole record, though its message could be read.
        QTest::newRow("negative process id")
            << QByteArray(record("", "x").replace("\"processID\":7", "\"processID\":-1")) << none
            << false << none;
        // The record itself is complete; a second JSON value behind it on the same line is enough
        // to drop it.
        QTest::newRow("trailing content") << record("", "x") + " {}" << none << false << none;
        QTest::newRow("unknown keys are ignored")
            << record("", "x", R"(,"formatString":"%s","threadID":9)") << none << false << "x";
        // The number is seconds since 2001-01-01 00:00:00 UTC. Here that is 10.123456, and the
        // text shows 10.0, without the fraction.
        QTest::newRow("signpost ten seconds after the reference date")
            << signpost("2001-01-01 00:00:10.123456+0000") << none << false
            << "signpostEvent:load:begin-10.0";
        // Only the event type is changed, so the record claims to be a signpost while its name and
        // type keys are missing.
        QTest::newRow("signpost without its keys")
            << record("org.example", "x").replace("logEvent", "signpostEvent") << none << false
            << none;
        QTest::newRow("signpost time that does not parse")
            << signpost("yesterday") << none << false << none;
        QTest::newRow("signpost of a platform subsystem")
            << signpost("2001-01-01 00:00:10.0+0000").replace("org.example", "com.apple.x") << none
            << false << none;
    }

    void filtersAndTexts() {
        QFETCH(QByteArray, line);
        QFETCH(QString, subsystem);
        QFETCH(bool, ignoreNoSubsystem);
        QFETCH(QString, expected);

        LogRecordDecoder decoder(configuration(
            "app", subsystem.isNull() ? std::nullopt : std::optional<QString>(subsystem),
            ignoreNoSubsystem));
        const std::optional<QString> text =
            decoder.text(std::string_view(line.constData(), std::size_t(line.size())));
        if (expected.isNull()) {
            QVERIFY2(!text, qPrintable(text.value_or(QString())));
        } else {
            QVERIFY(text);
            QCOMPARE(*text, expected);
        }

        // As the source reads: in place, with the splitter's padding after the line, appended
        // behind the texts of the same read.
        const QByteArray padded = line + QByteArray(int(LineSplitter::kPadding), '}');
        // The padding is made of closing braces, so a decoder that read past the end of the view
        // could take them for the end of a record. The text in front shows whether appending
        // leaves earlier texts alone.
        std::string texts = "before";
        const bool kept =
            decoder.appendText(std::string_view(padded.constData(), std::size_t(line.size())),
                               texts, LogRecordDecoder::Padding::Available);
        QCOMPARE(kept, !expected.isNull());
        // For a dropped line the expected text is null and adds nothing, so the buffer has to be
        // exactly as it was.
        QCOMPARE(QString::fromStdString(texts), QStringLiteral("before") + expected);
    }

    void verdictDoesNotDependOnTheLineBefore_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("before");
        // Found by fuzzing: a malformed record after a longer line that shares its start.
        // (Plain strings: moc loses its way in raw strings with unbalanced brackets.)
        const QByteArray malformed =
            "{\"eventType\":\"logEvent\",\"eventMessage\" :\"m\",\"subsystem\":\"\","
            "\"category\":\"c\",\"timestamp\":\"t\",\"processID\":12,"
            "\"processImagePath\":\"p\",\"x\":\"y\":[1,{\"z\":2}]}}";
        // The line before starts with the same bytes and is longer. If a decoder kept its bytes in
        // a buffer, brackets would remain just behind the shorter line and could seem to complete
        // it.
        QTest::newRow("malformed record, closing brackets left behind")
            << malformed << malformed + "}8{\"[ \"[\\}3: ";
        QTest::newRow("good record, closing brackets left behind")
            << record("", "x") << record("", "x") + "}}}}}}}}";
    }

    void verdictDoesNotDependOnTheLineBefore() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, before);
        const auto view = [](const QByteArray &bytes) {
            return std::string_view(bytes.constData(), std::size_t(bytes.size()));
        };
        LogRecordDecoder fresh(configuration("app", std::nullopt, false));
        LogRecordDecoder reused(configuration("app", std::nullopt, false));
        // The result is not looked at; this call is only there for the state it leaves in the
        // decoder. The same line must then get the same answer as from a decoder that has seen
        // nothing.
        reused.decode(view(before));
        QCOMPARE(reused.decode(view(line)).has_value(), fresh.decode(view(line)).has_value());
        QCOMPARE(reused.text(view(line)), fresh.text(view(line)));
    }

    void preferencesAreReadForEveryRecord() {
        LogRecordDecoder decoder(configuration("app", std::nullopt, false));
        const QByteArray line = record("", "x");
        const std::string_view view(line.constData(), std::size_t(line.size()));
        QVERIFY(decoder.text(view));
        // Called for its effect on the store, so the returned configuration is dropped. The
        // decoder made above has to see the new option through its pointer and now refuses the
        // same line.
        configuration("app", std::nullopt, true);
        QVERIFY(!decoder.text(view));
    }

    // With no store set, records without a subsystem are kept and signposts are asked for.
    void withoutAStoreTheDefaultsHold() {
        LogInputConfiguration config;
        config.appName = "app";
        QVERIFY(!config.currentPreferences().ignoreLogsWithNoSubsystem);
        QVERIFY(config.currentPreferences().enableSignpostData);
        QVERIFY(SystemLogInputProvider::arguments(config, true).contains("--signpost"));
    }

    void streamsThroughTheLogToolOnThePath_data() {
        QTest::addColumn<bool>("signposts");
        QTest::newRow("with signposts") << true;
        QTest::newRow("without signposts") << false;
    }

    void streamsThroughTheLogToolOnThePath() {
        QFETCH(bool, signposts);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The link's name is what makes the child the log tool: the override set below leads the
        // search for log into this directory.
        QVERIFY(QFile::link(fakeChild(), dir.filePath("log")));
        QFile lines(dir.filePath("lines.ndjson"));
        QVERIFY(lines.open(QIODevice::WriteOnly));
        lines.write("Filtering the log data using \"process == My App\"\n");
        lines.write(record("org.example", "Temp: 42") + "\n");
        lines.write(record("com.apple.x", "dropped") + "\r\n");
        lines.write(signpost("2001-01-01 00:00:10.5+0000") + "\n");
        // Without a final newline this record is complete only when the output ends, so the source
        // has to hand on the remainder then.
        lines.write(record("org.example", "last, no newline"));
        lines.close();
        // The child inherits the environment, so both variables have to be set before run(). It
        // leaves its arguments in the first file, which is read back below.
        qputenv("FAKE_LOG_ARGS", dir.filePath("args").toUtf8());
        qputenv("FAKE_LOG_OUTPUT", lines.fileName().toUtf8());
        HelperDirectory::setOverride(dir.path());

        SystemLogInputProvider source(
            configuration("My App", QString("org.example"), false, signposts));
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // The wait keeps the event loop turning, which the source needs to deliver output. Only
        // after it may the override and variables be taken back.
        QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), 20000);
        HelperDirectory::setOverride({});
        qunsetenv("FAKE_LOG_ARGS");
        qunsetenv("FAKE_LOG_OUTPUT");

        // The banner and the platform record are gone. The signpost text is expected in both rows:
        // the preference changes the tool's arguments, and a signpost that arrives anyway is still
        // decoded.
        QCOMPARE(recorder.outputs,
                 (QStringList{"Temp: 42", "signpostEvent:load:begin-10.0", "last, no newline"}));
        QVERIFY(recorder.terminations.empty());
        QFile args(dir.filePath("args"));
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList passed =
            QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        // The expected list begins with the program name, which is not among the arguments the
        // child wrote down, hence mid(1).
        QCOMPARE(passed,
                 SystemLogInputProvider::arguments(source.configuration(), signposts).mid(1));
        QCOMPARE(passed.contains("--signpost"), signposts);
        QVERIFY(passed.contains("My\\ App"));
    }

    void aMissingLogToolIsReportedAsAFailure() {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        HelperDirectory::setOverride(empty.path());
        qputenv("PATH", "/usr/bin:/bin");
        SystemLogInputProvider source(configuration("app", std::nullopt));
        SourceRecorder recorder;
        recorder.attach(source);
        source.run();
        // 127 is the status env exits with when it cannot find the command. Comparing the whole
        // list also demands that the end is reported once.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.terminations, std::vector<qint32>{127}, 20000);
        HelperDirectory::setOverride({});
        // env's complaint; it may write it in pieces, and only the first one is handed on.
        QCOMPARE(recorder.errors.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SystemLogInputProviderTest)
#include "systemloginputprovider_test.moc"
