/*
 * Checks the choices made at startup as plain functions from input to result, without windows, so
 * a guiless application is enough. The first turns the process arguments into names, the second
 * uses the first-run flag and the open window titles to pick the next step, and the third picks
 * what to open from the names and a flag saying that a tile window is on its way. Each test reads
 * its cases from the table of its _data partner.
 */
#include "shell/startupdecision.h"

#include <QTest>

using Step = StartupDecision::FirstRunStep;
using LaunchKind = StartupDecision::LaunchWindow::Kind;

class StartupDecisionTest final : public QObject {
    Q_OBJECT

private slots:
    void launchArguments_data() {
        QTest::addColumn<QStringList>("process");
        QTest::addColumn<QStringList>("expected");
        const QString app = "/usr/bin/quorbel";
        // The program path goes first, then each argument starting with -NSDocument together with
        // the one after it. Here the switch and "YES" go, which leaves "MyApp".
        QTest::newRow("document switch with value")
            << QStringList{app, "-NSDocumentRevisionsDebugMode", "YES", "MyApp"}
            << QStringList{"MyApp"};
        QTest::newRow("two names kept in order")
            << QStringList{app, "MyApp", "Other"} << QStringList{"MyApp", "Other"};
        // A switch at the very end has no value to take along, so it is dropped alone and must not
        // read past the list.
        QTest::newRow("last switch without value")
            << QStringList{app, "MyApp", "-NSDocumentX"} << QStringList{"MyApp"};
        QTest::newRow("only switches")
            << QStringList{app, "-NSDocumentA", "1", "-NSDocumentB", "2"} << QStringList{};
        QTest::newRow("case-sensitive prefix")
            << QStringList{app, "-nsdocumentA", "1"} << QStringList{"-nsdocumentA", "1"};
        // The argument after a switch counts as its value whatever it looks like, so "MyApp" is
        // lost and only "B" is left.
        QTest::newRow("switch eats a name")
            << QStringList{app, "-NSDocumentA", "MyApp", "B"} << QStringList{"B"};
        // The explicit length of 7 carries the string past its NUL; without it the conversion
        // would stop after "abc" and the case would test an ordinary name.
        QTest::newRow("name holding a NUL refused")
            << QStringList{app, QString::fromUtf16(u"abc\0def", 7), "B"} << QStringList{"B"};
        QTest::newRow("program path only") << QStringList{app} << QStringList{};
        QTest::newRow("nothing at all") << QStringList{} << QStringList{};
    }

    void launchArguments() {
        QFETCH(QStringList, process);
        QFETCH(QStringList, expected);
        QCOMPARE(StartupDecision::launchArguments(process), expected);
    }

    void firstRun_data() {
        QTest::addColumn<bool>("isFirstRun");
        QTest::addColumn<QStringList>("titles");
        // Enum values travel as int, so a failed comparison prints both numbers.
        QTest::addColumn<int>("step");
        // The first-run flag is looked at before the titles: an open tile window does not stop the
        // onboarding.
        QTest::newRow("first run, even with a tile window")
            << true << QStringList{"Tile: MyApp"} << int(Step::openOnboarding);
        QTest::newRow("first run, nothing open")
            << true << QStringList{} << int(Step::openOnboarding);
        QTest::newRow("tile window already there")
            << false << QStringList{"Welcome to quorbel", "Tile: A"} << int(Step::stop);
        QTest::newRow("no tile window")
            << false << QStringList{"Welcome to quorbel"} << int(Step::scheduleLaunchWindow);
        QTest::newRow("prefix needs the colon")
            << false << QStringList{"Tile MyApp"} << int(Step::scheduleLaunchWindow);
        QTest::newRow("case-sensitive")
            << false << QStringList{"tile: x"} << int(Step::scheduleLaunchWindow);
    }

    void firstRun() {
        QFETCH(bool, isFirstRun);
        QFETCH(QStringList, titles);
        QFETCH(int, step);
        QCOMPARE(int(StartupDecision::checkFirstRun(isFirstRun, titles)), step);
    }

    void launchWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        // Each byte of the name is percent-encoded, letters too: M is 4D, y is 79, A is 41 and p
        // is 70.
        QTest::newRow("name opens its tile window")
            << QStringList{"MyApp"} << false << int(LaunchKind::tileWindowUrl)
            << "vexmoor://new/%4D%79%41%70%70";
        QTest::newRow("name even while a window opens")
            << QStringList{"MyApp"} << true << int(LaunchKind::tileWindowUrl)
            << "vexmoor://new/%4D%79%41%70%70";
        QTest::newRow("only the first name")
            << QStringList{"a b", "Other"} << false << int(LaunchKind::tileWindowUrl)
            << "vexmoor://new/%61%20%62";
        QTest::newRow("no name: welcome")
            << QStringList{} << false << int(LaunchKind::welcome) << "";
        // With no name the flag decides: a tile window on its way makes the welcome window
        // needless.
        QTest::newRow("no name, tile window on its way")
            << QStringList{} << true << int(LaunchKind::nothing) << "";
        // A URL is not taken for a name, so these rows end like the ones without arguments, and
        // the flag tells whether the URL led to a window.
        QTest::newRow("URL on the command line opened its tile window")
            << QStringList{"vexmoor://new/App"} << true << int(LaunchKind::nothing) << "";
        QTest::newRow("ignored URL on the command line: welcome")
            << QStringList{"vexmoor://other/new/App"} << false << int(LaunchKind::welcome) << "";
        // The byte FF cannot occur in UTF-8, so no name can be decoded from it.
        QTest::newRow("undecodable URL on the command line: welcome")
            << QStringList{"vexmoor://new/%FF"} << false << int(LaunchKind::welcome) << "";
    }

    void launchWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, opening);
        QFETCH(int, kind);
        QFETCH(QString, url);
        const auto decision = StartupDecision::launchWindow(arguments, opening);
        QCOMPARE(int(decision.kind), kind);
        QCOMPARE(decision.url, url);
    }
};

QTEST_GUILESS_MAIN(StartupDecisionTest)
#include "startupdecision_test.moc"
