/*
 * Drives an AutoCaptureMatcher with real preferences and checks which capture proposals it makes
 * for a text. Each test writes groups, ignored headings or app settings into a PreferencesModel,
 * gives the matcher that model and a process name, and compares the proposals flattened to
 * strings. The matcher is active only once it has both a model and a name that is not empty. Queue
 * and model are rebuilt for each data row, over a data directory that is emptied first.
 */
#include "engine/autocapturematcher.h"
#include "engine/capturegroups.h"
#include "storage/alertqueue.h"
#include "storage/appsettings.h"
#include "storage/generalpreferences.h"
#include "storage/preferencesmodel.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace {

const QString processName = QStringLiteral("Proc");

// Each proposal as "group heading pattern".
QStringList describe(const std::vector<AutoCaptureMatcher::Proposal> &proposals) {
    QStringList all;
    for (const auto &proposal : proposals) {
        all << proposal.group.id + u' ' + proposal.heading + u' ' + proposal.pattern;
    }
    return all;
}

QStringList propose(AutoCaptureMatcher &matcher, const QString &text) {
    const std::string utf8 = text.toStdString();
    return describe(matcher.propose(utf8));
}

// A group of the colon-pair shape whose pattern does not compile.
AutoCaptureGroup brokenGroup() {
    AutoCaptureGroup group = CaptureGroups::builtIn().first();
    group.id = QStringLiteral("broken");
    // The last parenthesis is never closed, which makes the expression invalid; the fields not set
    // here keep the values of the first built-in group.
    group.regex = QStringLiteral("(.+)\\s*\\:\\s+(.+");
    group.isEnabled = true;
    return group;
}

} // namespace

class AutoCaptureMatcherTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<AlertQueue> m_alerts;
    std::unique_ptr<PreferencesModel> m_preferences;

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Has to happen before init builds the first model: on Linux, Qt takes its data and config
        // locations from these variables, and paths resolved earlier would lie in the user's own
        // directories.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    }

    void init() {
        // The removal comes before the new queue and model are built, so neither can read what the
        // previous row left there.
        QDir(m_home.filePath(QStringLiteral("data"))).removeRecursively();
        m_alerts = std::make_unique<AlertQueue>();
        m_preferences =
            std::make_unique<PreferencesModel>(CaptureGroups::builtIn(), m_alerts.get());
    }

    void cleanup() {
        // The model was given a plain pointer to the queue, so it goes first; the other way round
        // it would be left with a dangling one.
        m_preferences.reset();
        m_alerts.reset();
    }

    void decisions_data() {
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("ignored");
        QTest::addColumn<bool>("appAllows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("proposals");
        const QStringList all{u"colon-pair"_qs, u"value-in-quotes"_qs, u"variable"_qs,
                              u"labeled"_qs};
        // The expression (.+)\s*\:\s+(.+) captures Offset first. The proposal puts that heading in
        // place of the first group and keeps the second one to capture the value, here 345.79.
        QTest::newRow("a colon pair") << all << QStringList() << true << u"Offset: 345.79"_qs
                                      << QStringList{u"colon-pair Offset Offset\\s*\\:\\s+(.+)"_qs};
        QTest::newRow("an ignored heading")
            << all << QStringList{u"Offset"_qs} << true << u"Offset: 345.79"_qs << QStringList();
        QTest::newRow("ignored is exact")
            << all << QStringList{u"offset"_qs} << true << u"Offset: 1"_qs
            << QStringList{u"colon-pair Offset Offset\\s*\\:\\s+(.+)"_qs};
        QTest::newRow("a disallowed character")
            << all << QStringList() << true << u"v1.2: 3"_qs << QStringList();
        QTest::newRow("a slash in the heading")
            << all << QStringList() << true << u"x/y: 3"_qs << QStringList();
        QTest::newRow("a disabled group") << QStringList{u"labeled"_qs} << QStringList() << true
                                          << u"Offset: 3"_qs << QStringList();
        // With an empty list, decisions switches each built-in group off, and the signpost
        // proposal still appears, headed Load.
        QTest::newRow("the signpost group needs none enabled")
            << QStringList() << QStringList() << true << u"signpostEvent:Load:begin-7"_qs
            << QStringList{u"signpost Load signpostEvent:Load:(.+)"_qs};
        // No colon here is followed by whitespace, which the colon pair demands, so after the
        // signpost only the bracketed Mode matches. Its brackets are escaped in the proposed
        // pattern so that they are matched literally.
        QTest::newRow("the signpost group first, then the others in order")
            << all << QStringList() << true << u"signpostEvent:Load:[Mode] begin"_qs
            << QStringList{u"signpost Load signpostEvent:Load:(.+)"_qs,
                           u"labeled Mode \\[Mode\\]\\s*(.+)"_qs};
        QTest::newRow("two groups, two proposals")
            << all << QStringList() << true << u"Level = [Mode] on"_qs
            << QStringList{u"variable Level Level\\s+=\\s+(.+)"_qs,
                           u"labeled Mode \\[Mode\\]\\s*(.+)"_qs};
        QTest::newRow("the app switched off")
            << all << QStringList() << false << u"Offset: 3"_qs << QStringList();
        QTest::newRow("a broken pattern is left out")
            << QStringList{u"broken"_qs, u"variable"_qs} << QStringList() << true << u"level = 2"_qs
            << QStringList{u"variable level level\\s+=\\s+(.+)"_qs};
        QTest::newRow("the whole text is searched")
            << all << QStringList() << true << u"😀 note\n[Mode] on"_qs
            << QStringList{u"labeled Mode \\[Mode\\]\\s*(.+)"_qs};
    }

    // What the groups propose for one text that no tile matched, by the preferences of the
    // moment; where a proposal goes is the window's.
    void decisions() {
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, ignored);
        QFETCH(bool, appAllows);
        QFETCH(QString, text);
        QFETCH(QStringList, proposals);
        QList<AutoCaptureGroup> groups;
        // Goes in ahead of the built-in groups, already enabled, so the matcher meets the invalid
        // expression before the valid one.
        if (enabled.contains(u"broken"_qs)) {
            groups.append(brokenGroup());
        }
        for (AutoCaptureGroup group : CaptureGroups::builtIn()) {
            group.isEnabled = enabled.contains(group.id);
            groups.append(group);
        }
        m_preferences->setAutoCapture(groups);
        GeneralPreferences general = m_preferences->general();
        general.ignoredAutoCaptureHeadlines = QSet<QString>(ignored.begin(), ignored.end());
        m_preferences->setGeneral(general);
        AppSettings app(processName);
        app.useAutoCaptureGroups = appAllows;
        m_preferences->setApps({app});

        AutoCaptureMatcher matcher;
        matcher.setPreferences(m_preferences.get());
        matcher.setProcessName(processName);
        // In these rows the app's switch alone decides this: with no group enabled the matcher is
        // still active.
        QCOMPARE(matcher.active(), appAllows);
        QCOMPARE(propose(matcher, text), appAllows ? proposals : QStringList());
    }

    // A group whose pattern does not compile is left out, text after text, until the
    // preferences change; a pattern that compiles then takes part.
    void aBrokenPatternIsLeftOutUntilThePreferencesChange() {
        AutoCaptureGroup broken = brokenGroup();
        m_preferences->setAutoCapture({broken});
        AutoCaptureMatcher matcher;
        matcher.setPreferences(m_preferences.get());
        matcher.setProcessName(processName);
        // The signpost group stays enabled, so the window still tries the groups.
        QVERIFY(matcher.active());
        QCOMPARE(propose(matcher, u"a: 1"_qs), QStringList());
        QCOMPARE(propose(matcher, u"b: 2"_qs), QStringList());
        // The id stays the same, so the proposal below still reads "broken". The matcher is not
        // handed the model again and has to notice the change by itself.
        broken.regex = CaptureGroups::builtIn().first().regex;
        m_preferences->setAutoCapture({broken});
        QCOMPARE(propose(matcher, u"a: 1"_qs), QStringList{u"broken a a\\s*\\:\\s+(.+)"_qs});
    }

    void noStoreOrNoNameProposesNothing() {
        AutoCaptureMatcher matcher;
        matcher.setProcessName(processName);
        QVERIFY(!matcher.active());
        matcher.setPreferences(m_preferences.get());
        matcher.setProcessName(QString());
        QVERIFY(!matcher.active());
    }
};

QTEST_GUILESS_MAIN(AutoCaptureMatcherTest)
#include "autocapturematcher_test.moc"
