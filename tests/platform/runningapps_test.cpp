/*
 * Checks the list of running programs and the suggestions made from it. RunningApps::load takes a
 * source function, normalises the names and sorts them; suggestions() then filters that list by
 * what was typed. Most tests pass a source with fixed names, while procSource reads executable
 * links, first from a made-up directory and then from the real system. The order load() gives
 * matters, since it decides which matches are kept.
 */
#include "platform/runningapps.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class RunningAppsTest : public QObject {
    Q_OBJECT

private slots:
    void loadSortsCaseSensitively();
    void suggestions_data();
    void suggestions();
    void procSourceReadsExecutableNames();
    void procSourceOfThisProcess();
};

// Sorting goes by character code, so capitals come before small letters: "Xorg" stands ahead of
// "bash". Duplicates are kept, and an empty source function gives an empty list.
void RunningAppsTest::loadSortsCaseSensitively() {
    const QStringList names = RunningApps::load([] {
        return QStringList{u"zsh"_qs, u"Xorg"_qs, u"bash"_qs, u"Bash"_qs, u"bash"_qs};
    });
    QCOMPARE(names, (QStringList{u"Bash"_qs, u"Xorg"_qs, u"bash"_qs, u"bash"_qs, u"zsh"_qs}));
    QVERIFY(RunningApps::load({}).isEmpty());
    // Decomposed and composed forms are one name after normalisation.
    const QStringList accents = RunningApps::load([] {
        // The first name is an "e" with a separate accent. It comes out as the single character
        // U+00E9, which sorts after "d", whereas a plain "e" at the start would do so too.
        return QStringList{u"e\u0301cho"_qs, u"d"_qs};
    });
    QCOMPARE(accents, (QStringList{u"d"_qs, u"\u00e9cho"_qs}));
}

void RunningAppsTest::suggestions_data() {
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    // Goes through load() because suggestions() takes the list as it stands and keeps the first
    // matches in it.
    const QStringList running = RunningApps::load([] {
        return QStringList{u"Safari"_qs, u"sshd"_qs,  u"systemd"_qs, u"Slack"_qs,
                           u"sed"_qs,    u"snapd"_qs, u"bash"_qs};
    });
    QTest::newRow("empty") << running << QString() << QStringList{};
    QTest::newRow("no match") << running << u"q"_qs << QStringList{};
    QTest::newRow("case-insensitive prefix") << running << u"BA"_qs << QStringList{u"bash"_qs};
    // Sorted: Safari Slack bash sed snapd sshd systemd; the first four starting with s are kept
    // in that order, then shown in case-insensitive order.
    QTest::newRow("more than four")
        << running << u"s"_qs << QStringList{u"Safari"_qs, u"sed"_qs, u"Slack"_qs, u"snapd"_qs};
    QTest::newRow("prefix only, not contains") << running << u"hd"_qs << QStringList{};
    QTest::newRow("duplicates stay")
        << QStringList{u"node"_qs, u"node"_qs} << u"no"_qs << QStringList{u"node"_qs, u"node"_qs};
    // The three names are equal apart from case, so the sort for display has to leave them in the
    // order they came in.
    QTest::newRow("stable for equal lower case")
        << QStringList{u"Top"_qs, u"tOp"_qs, u"top"_qs} << u"t"_qs
        << QStringList{u"Top"_qs, u"tOp"_qs, u"top"_qs};
}

void RunningAppsTest::suggestions() {
    QFETCH(QStringList, running);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QCOMPARE(RunningApps::suggestions(running, typed), expected);
}

void RunningAppsTest::procSourceReadsExecutableNames() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    // Makes a process directory with an exe link like those under /proc. The link's target needn't
    // exist, as just the link itself is read for the name.
    const auto process = [&](const QString &pid, const QString &exe) {
        QVERIFY(dir.mkpath(pid));
        if (!exe.isEmpty()) {
            QVERIFY(QFile::link(exe, dir.filePath(pid + u"/exe"_qs)));
        }
    };
    process(u"1"_qs, u"/usr/lib/systemd/systemd"_qs);
    // Linux adds this suffix to the link when the program's file was removed while it runs. The
    // name must come out as "myapp" without it.
    process(u"42"_qs, u"/usr/bin/myapp (deleted)"_qs);
    process(u"77"_qs, QString()); // a kernel thread has no executable
    // Only directories named by a number are processes, so this one must not add a name.
    process(u"self"_qs, u"/usr/bin/not-a-pid"_qs);
    const QStringList names = RunningApps::load(RunningApps::procSource(root.path()));
    QCOMPARE(names, (QStringList{u"myapp"_qs, u"systemd"_qs}));
}

// Reads the real process list, where this test's own executable must appear under its file name.
void RunningAppsTest::procSourceOfThisProcess() {
    const QStringList names = RunningApps::load(RunningApps::procSource());
    QVERIFY2(names.contains(u"runningapps_test"_qs), qPrintable(names.join(u' ')));
}

QTEST_GUILESS_MAIN(RunningAppsTest)
#include "runningapps_test.moc"
