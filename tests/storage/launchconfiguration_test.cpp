/*
 * Checks how a process name and options are drawn from command-line arguments, and what happens
 * when there are none. Each table feeds its rows to LaunchConfiguration::parse, which takes an
 * optional argument list, the program's own arguments and an environment. A list with elements
 * decides by itself; with no list or an empty one, the name can come only from build variables,
 * and only for a program inside a build folder. The last test takes the resulting record through
 * JSON and back.
 */
#include "storage/launchconfiguration.h"

#include <QJsonObject>
#include <QTest>

using Option = LaunchArguments::Option;
using Options = QMap<Option, QString>;
// The alias is needed because the macro would split QMap<Option, QString> at its comma.
Q_DECLARE_METATYPE(Options)

class LaunchConfigurationTest final : public QObject {
    Q_OBJECT

private slots:
    void parseList_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Options>("options");

        QTest::newRow("name only") << QStringList{"MyApp"} << "MyApp" << Options{};
        QTest::newRow("subsystem") << QStringList{"MyApp", "--subsystem", "net.example"} << "MyApp"
                                   << Options{{Option::subsystem, "net.example"}};
        QTest::newRow("later value wins")
            << QStringList{"MyApp", "--subsystem", "a", "--subsystem", "b"} << "MyApp"
            << Options{{Option::subsystem, "b"}};
        // Only "--colour" is dropped. The scan goes on with "red", which is no option either, and
        // then finds "--subsystem" with its value "x".
        QTest::newRow("unknown option skipped alone")
            << QStringList{"MyApp", "--colour", "red", "--subsystem", "x"} << "MyApp"
            << Options{{Option::subsystem, "x"}};
        QTest::newRow("option without value")
            << QStringList{"MyApp", "--subsystem"} << "MyApp" << Options{};
        // The first element is the process name whatever it looks like, and the option scan starts
        // at that same element.
        QTest::newRow("first element scanned too")
            << QStringList{"--subsystem", "x"} << "--subsystem"
            << Options{{Option::subsystem, "x"}};
        QTest::newRow("case-sensitive option name")
            << QStringList{"MyApp", "--Subsystem", "x"} << "MyApp" << Options{};
        QTest::newRow("build directory")
            << QStringList{"/var/log/a.log", "--buildDirectory", "/b"} << "/var/log/a.log"
            << Options{{Option::buildDirectory, "/b"}};
        // "--x" must not swallow the next element as its value, or "--subsystem" would be lost and
        // "s" left over.
        QTest::newRow("unknown name then value that looks like an option")
            << QStringList{"A", "--x", "--subsystem", "s"} << "A"
            << Options{{Option::subsystem, "s"}};
    }

    void parseList() {
        QFETCH(QStringList, list);
        QFETCH(QString, name);
        QFETCH(Options, options);
        // An ordinary program path and an empty environment keep the fallback out of it, so the
        // result can come only from the list.
        const auto result = LaunchConfiguration::parse(list, {"/usr/bin/quorbel"}, {});
        QVERIFY(result);
        QCOMPARE(result->processName, name);
        QCOMPARE(result->options, options);
    }

    void fallback_data() {
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("name"); // empty: none

        const QStringList both{"TARGET_NAME=Demo", "TARGET_BUILD_DIR=/build"};
        // Both variables are set here and in the next row, so the path alone makes the difference.
        QTest::newRow("no list, ordinary path") << false << "/usr/bin/quorbel" << both << "";
        QTest::newRow("no list, build folder") << false << "/x/DerivedData/q" << both << "Demo";
        QTest::newRow("empty list like none") << true << "/x/DerivedData/q" << both << "Demo";
        QTest::newRow("build dir missing")
            << false << "/x/DerivedData/q" << QStringList{"TARGET_NAME=Demo"} << "";
        QTest::newRow("name missing")
            << false << "/x/DerivedData/q" << QStringList{"TARGET_BUILD_DIR=/b"} << "";
        QTest::newRow("case-sensitive path") << false << "/x/deriveddata/q" << both << "";
    }

    void fallback() {
        QFETCH(bool, emptyList);
        QFETCH(QString, programPath);
        QFETCH(QStringList, environment);
        QFETCH(QString, name);
        QProcessEnvironment env;
        for (const QString &pair : environment) {
            // Everything after the first '=' is the value, even if it contains another '='.
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        const std::optional<QStringList> list =
            emptyList ? std::optional<QStringList>(QStringList{}) : std::nullopt;
        const auto result = LaunchConfiguration::parse(list, {programPath}, env);
        if (name.isEmpty()) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->processName, name);
        // TARGET_BUILD_DIR comes back as the buildDirectory option, just as if it had been given
        // on the command line.
        QCOMPARE(result->options, (Options{{Option::buildDirectory, "/build"}}));
    }

    void noProgramArguments() { QVERIFY(!LaunchConfiguration::parse(std::nullopt, {}, {})); }

    void jsonRoundTrip() {
        const LaunchArguments arguments{"MyApp", {{Option::subsystem, "net.x"}}};
        const QJsonObject json = arguments.encode().toObject();
        QCOMPARE(json.value("options").toObject().value("subsystem").toString(), "net.x");
        QCOMPARE(*LaunchArguments::decode(json), arguments);
        // A name of the wrong type makes decoding fail instead of being turned into text.
        QVERIFY(!LaunchArguments::decode(QJsonObject{{"processName", 3}}));
    }
};

QTEST_GUILESS_MAIN(LaunchConfigurationTest)
#include "launchconfiguration_test.moc"
