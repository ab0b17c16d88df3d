/*
 * Checks that WelcomeModel takes over the full recent list from the preferences, newest first, and
 * offers at most three entries for display.
 */
#include "engine/capturegroups.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"
#include "welcome/welcomemodel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class WelcomeModelTest final : public QObject {
    Q_OBJECT

private slots:
    // Set before a PreferencesModel is built, so that data paths resolved from this variable fall
    // inside the temporary directory.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    }

    void loadRecents_data() {
        QTest::addColumn<QStringList>("added"); // oldest first
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("two") << QStringList{"a", "/var/log/b"} << QStringList{"/var/log/b", "a"};
        QTest::newRow("three") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        QTest::newRow("five") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"e", "d", "c"};
        // Adding a again moves it to the front instead of duplicating it: a, d, c, b, of which the
        // first three are shown.
        QTest::newRow("reopened moves up")
            << QStringList{"a", "b", "c", "d", "a"} << QStringList{"a", "d", "c"};
    }

    void loadRecents() {
        QFETCH(QStringList, added);
        QFETCH(QStringList, shown);
        PreferencesModel preferences(CaptureGroups::builtIn(), &AlertQueue::shared());
        // The rows share one data home, so entries left by an earlier row are cleared first.
        preferences.setRecent({});
        for (const QString &name : added) {
            preferences.addRecent(name);
        }
        WelcomeModel model;
        QVERIFY(model.recentProcesses().isEmpty());
        QSignalSpy changed(&model, &WelcomeModel::recentProcessesChanged);
        model.loadRecents(preferences);
        QCOMPARE(changed.count(), 1);
        // The model keeps the whole list; with five added it holds five while shownProcesses()
        // yields three.
        QCOMPARE(model.recentProcesses().size(), preferences.recent().size());
        QStringList names;
        for (const RecentProcess &entry : model.shownProcesses()) {
            names.append(entry.name);
            // One load gives the shown entries the same time.
            QCOMPARE(entry.lastOpened, model.recentProcesses().constFirst().lastOpened);
        }
        QCOMPARE(names, shown);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(WelcomeModelTest)
#include "welcomemodel_test.moc"
