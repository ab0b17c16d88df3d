/*
 * Checks how the preferences model loads, repairs, changes and saves its settings files, and which
 * signals it sends on the way. The constructor reads the files, so a test that needs stored
 * content writes it before it builds the model, and then compares the model's state with the JSON
 * on disk. Changes are followed on two paths: the model's own signals and the shared
 * DiskStoredChannel, which names the key that changed. A temporary data home is made anew for each
 * test, so no file carries over from one to the next.
 */
#include "engine/capturegroups.h"
#include "storage/alertqueue.h"
#include "storage/appfilesystem.h"
#include "storage/jsonencoder.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"
#include "storage/storagetestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

// Keeps the order of the model's own list, so comparing the result checks the order of the groups
// as well as which are on.
QStringList enabledIds(const PreferencesModel &model) {
    QStringList ids;
    for (const AutoCaptureGroup &group : model.autoCapture()) {
        if (group.isEnabled) {
            ids << group.id;
        }
    }
    return ids;
}

// Whatever is not a JSON object comes back as an array, and bytes that do not parse come back as
// an empty one. A test that must tell damage from an empty list reads the bytes with readFile
// instead.
QJsonValue fileJson(const QString &path) {
    const QByteArray bytes = readFile(path);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// Takes the encoder's result without a check, so it is meant for values that are known to encode.
QByteArray encoded(const QJsonValue &value) {
    return sharedJSONEncoder().encode(value).value();
}

// Makes a list with the newest first: app0 was opened at 1000, app1 at 999. The times fall below
// zero from app1001 on, which matters to no test, as the long list is checked by name.
QJsonArray recentJson(int count) {
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        array.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("app%1").arg(i)},
                                 {QStringLiteral("lastOpened"), 1000 - i},
                                 {QStringLiteral("kind"), QStringLiteral("processName")}});
    }
    return array;
}

// The signal's first argument is the key, so this counts the announcements of one setting among
// those of all settings on the shared channel.
int announcements(const QSignalSpy &spy, const QString &key) {
    int n = 0;
    for (const auto &call : spy) {
        n += call.at(0).toString() == key ? 1 : 0;
    }
    return n;
}

} // namespace

class PreferencesModelTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test function and before each row of its data, so a row never
    // sees the files of the row before. The home must exist before a model is built.
    void init() { m_home = std::make_unique<TemporaryDataHome>(); }
    void cleanup() { m_home.reset(); }

    // Building the model is enough to write the defaults; no setter is called before the files are
    // read.
    void firstStartWritesTheFourFiles() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QCOMPARE(fileJson(file(QStringLiteral("general"))), GeneralPreferences().encode());
        QCOMPARE(fileJson(file(QStringLiteral("enabledAutoCaptures"))),
                 QJsonValue(
                     QJsonArray{QStringLiteral("colon-pair"), QStringLiteral("value-in-quotes")}));
        QCOMPARE(fileJson(file(QStringLiteral("apps"))), QJsonValue(QJsonArray()));
        QCOMPARE(fileJson(file(QStringLiteral("recent"))), QJsonValue(QJsonArray()));
        QCOMPARE(enabledIds(model),
                 (QStringList{QStringLiteral("colon-pair"), QStringLiteral("value-in-quotes")}));
        QCOMPARE(model.autoCapture().size(), CaptureGroups::builtIn().size());
        QCOMPARE(model.general(), GeneralPreferences());
        QVERIFY(model.apps().isEmpty());
        QVERIFY(model.recent().isEmpty());
        QCOMPARE(model.preferencesSelectedTab(), PreferencesTab::general);
        QVERIFY(!model.preferencesSelectedProcessName());
        QCOMPARE(model.alertQueue(), &m_queue);
    }

    void storedEnabledIdsDecide_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("labeled and an unknown id") << QByteArray(R"(["labeled","no-such-group"])")
                                                   << QStringList{QStringLiteral("labeled")};
        // An empty stored list is a choice of its own: it means no group is on, and the two
        // default groups must not come back.
        QTest::newRow("empty") << QByteArray("[]") << QStringList();
        // The stored order is labeled, colon-pair; both the model and the file end up with
        // colon-pair, labeled, the order of the built-in list.
        QTest::newRow("list order, not stored order")
            << QByteArray(R"(["labeled","colon-pair"])")
            << QStringList{QStringLiteral("colon-pair"), QStringLiteral("labeled")};
    }
    void storedEnabledIdsDecide() {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, enabled);
        writeFile(file(QStringLiteral("enabledAutoCaptures")), stored);
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QCOMPARE(enabledIds(model), enabled);
        // The file is brought in line at start: with ["labeled","no-such-group"] stored, the
        // unknown id is gone from disk too, not just from the model.
        QCOMPARE(fileJson(file(QStringLiteral("enabledAutoCaptures"))),
                 QJsonValue(QJsonArray::fromStringList(enabled)));
    }

    // A later start reads its files and rewrites none of them: each write is synced to disk
    // and holds back the first window.
    void aLaterStartWritesNothing() {
        { PreferencesModel first(CaptureGroups::builtIn(), &m_queue); }
        // An atomic write replaces the file, so its inode tells a rewrite.
        const auto inode = [](const QString &path) -> quint64 {
            struct stat info {};
            // 0 stands for a file that cannot be looked up.
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
        };
        QHash<QString, quint64> inodes;
        for (const QString key : {"general", "enabledAutoCaptures", "apps", "recent"}) {
            inodes.insert(key, inode(file(key)));
        }
        // The inodes must be taken before this second model is built, since its constructor is
        // where a rewrite would happen.
        PreferencesModel later(CaptureGroups::builtIn(), &m_queue);
        for (auto it = inodes.cbegin(); it != inodes.cend(); ++it) {
            QVERIFY2(inode(file(it.key())) == it.value(), qPrintable(it.key()));
        }
        QCOMPARE(enabledIds(later),
                 (QStringList{QStringLiteral("colon-pair"), QStringLiteral("value-in-quotes")}));
    }

    void switchingAGroupRewritesTheEnabledIds() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QSignalSpy changed(&model, &PreferencesModel::autoCaptureChanged);
        model.setAutoCaptureEnabled(QStringLiteral("labeled"), true);
        model.setAutoCaptureEnabled(QStringLiteral("colon-pair"), false);
        // One signal for each switch. The enabled ids go from colon-pair, value-in-quotes to three
        // with labeled, and then to two when colon-pair goes off.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(
            fileJson(file(QStringLiteral("enabledAutoCaptures"))),
            QJsonValue(QJsonArray{QStringLiteral("value-in-quotes"), QStringLiteral("labeled")}));
        QCOMPARE(model.enabledAutoCaptures(),
                 (QStringList{QStringLiteral("value-in-quotes"), QStringLiteral("labeled")}));
    }

    void unreadableFileAtStartIsMovedAsideThenDefaulted_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QJsonValue>("rewritten");
        // Three sorts of damage: this entry is valid JSON but has nothing beside its processName,
        // the next row is cut off in mid-array, and the last has an array where the record must be
        // an object.
        QTest::newRow("apps") << QStringLiteral("apps") << QByteArray(R"([{"processName":"Mail"}])")
                              << QJsonValue(QJsonArray());
        QTest::newRow("enabledAutoCaptures")
            << QStringLiteral("enabledAutoCaptures") << QByteArray("[1,")
            << QJsonValue(
                   QJsonArray{QStringLiteral("colon-pair"), QStringLiteral("value-in-quotes")});
        QTest::newRow("general") << QStringLiteral("general") << QByteArray("[]")
                                 << GeneralPreferences().encode();
    }
    void unreadableFileAtStartIsMovedAsideThenDefaulted() {
        QFETCH(QString, key);
        QFETCH(QByteArray, damaged);
        QFETCH(QJsonValue, rewritten);
        writeFile(file(key), damaged);
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QCOMPARE(fileJson(file(key)), rewritten);
        // The end of the copy's name is not fixed, so it is found by pattern. There must be
        // exactly one copy, and it must hold the damaged bytes unchanged, so that the user's data
        // can still be recovered by hand.
        const QStringList copies =
            QDir(m_home->storage())
                .entryList({SettingsFiles::fileName(key) + QStringLiteral(".damaged-*")});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(m_home->storage() + QLatin1Char('/') + copies.first()), damaged);
        // Holds for the other rows as well, where no apps file was stored at all.
        QVERIFY(model.apps().isEmpty());
    }

    void unreadableRecentIsKeptUntilTheNextAdd() {
        // The recent list differs from the other three settings: the start shows an empty list but
        // leaves the damaged file where it is. The copy is made by the first change, just when the
        // file would otherwise be overwritten.
        writeFile(file(QStringLiteral("recent")), "{");
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QVERIFY(model.recent().isEmpty());
        QCOMPARE(readFile(file(QStringLiteral("recent"))), QByteArray("{"));
        model.addRecent(QStringLiteral("Mail"));
        QCOMPARE(model.recent().size(), 1);
        QCOMPARE(QDir(m_home->storage())
                     .entryList({QStringLiteral("defaults-recent.json.damaged-*")})
                     .size(),
                 1);
    }

    void storedAppsLoadAndIndex() {
        // Two entries share one name. The list keeps both, while the index has one entry per name
        // and the later one wins, so Mail is blue and not red.
        QJsonArray stored;
        stored.append(QJsonObject{{QStringLiteral("processName"), QStringLiteral("Mail")},
                                  {QStringLiteral("useAutoCaptureGroups"), true},
                                  {QStringLiteral("defaultTileColor"), QStringLiteral("red")}});
        stored.append(QJsonObject{{QStringLiteral("processName"), QStringLiteral("Mail")},
                                  {QStringLiteral("useAutoCaptureGroups"), false},
                                  {QStringLiteral("defaultTileColor"), QStringLiteral("blue")}});
        writeFile(file(QStringLiteral("apps")), encoded(stored));
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QCOMPARE(model.apps().size(), 2);
        QCOMPARE(model.appsIndex().size(), 1);
        QCOMPARE(model.appSettings(QStringLiteral("Mail"))->defaultTileColor, TileColor::blue);
        QVERIFY(!model.appSettings(QStringLiteral("Other")));
        // Removal goes by name, so one name takes out both entries, and the index is emptied along
        // with the list.
        model.removeApps(QSet<QString>{QStringLiteral("Mail")});
        QVERIFY(model.apps().isEmpty());
        QVERIFY(model.appsIndex().isEmpty());
    }

    void setAppsWritesAnnouncesOnceAndIndexesAtOnce() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QSignalSpy channel(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        QSignalSpy apps(&model, &PreferencesModel::appsChanged);
        // setApps takes the whole list, so an entry is added by changing a copy and handing all of
        // it back.
        QList<AppSettings> list = model.apps();
        list.append(AppSettings(QStringLiteral("Mail")));
        model.setApps(list);
        // Looked up right after the setter, with no event loop in between: the index must already
        // be up to date when setApps returns.
        QVERIFY(model.appSettings(QStringLiteral("Mail")));
        QCOMPARE(apps.size(), 1);
        QCOMPARE(announcements(channel, QStringLiteral("apps")), 1);
        // Along with the line above, this shows that no other key was announced.
        QCOMPARE(channel.size(), 1);
        const QJsonArray written = fileJson(file(QStringLiteral("apps"))).toArray();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.at(0)[QStringLiteral("processName")], QJsonValue("Mail"));
    }

    void removeAppsDeletesWindowFiles() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        model.setApps(
            {AppSettings(QStringLiteral("Mail")), AppSettings(QStringLiteral("/var/log/x.log"))});
        // The window file is placed where the app's own file system would look for it, after the
        // app is in the list. The path is taken without a check, so it has to resolve here.
        const AppFileSystem files;
        const QString mail = *files.path(AppFileSystem::fileName(QStringLiteral("Mail")),
                                         AppFileSystem::Folder::persisted);
        writeFile(mail, "{}"); // the log file's app never had a window file
        QSignalSpy channel(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        // A name that is not in the list removes no app and no file, yet it still counts as a
        // write of the apps and is announced once.
        model.removeApps(QSet<QString>{QStringLiteral("Unlisted")});
        QCOMPARE(model.apps().size(), 2);
        QCOMPARE(announcements(channel, QStringLiteral("apps")), 1);
        QVERIFY(QFileInfo::exists(mail));
        // With no names given, all apps go. The log file's app has no window file to delete, and
        // that must not keep it in the list.
        model.removeApps();
        QVERIFY(model.apps().isEmpty());
        QVERIFY(!QFileInfo::exists(mail));
        QCOMPARE(fileJson(file(QStringLiteral("apps"))), QJsonValue(QJsonArray()));
    }

    void removeAppsKeepsAnAppWhoseLayoutCannotBeDeleted() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        // Stuck is listed twice, so that the test also shows what happens to duplicates when their
        // shared layout cannot be deleted.
        model.setApps({AppSettings(QStringLiteral("Stuck")), AppSettings(QStringLiteral("Mail")),
                       AppSettings(QStringLiteral("Stuck"))});
        const AppFileSystem files;
        // A folder in the layout's place cannot be removed as a file, whoever runs the test.
        const QString stuck = *files.path(AppFileSystem::fileName(QStringLiteral("Stuck")),
                                          AppFileSystem::Folder::persisted);
        // The inner folder makes sure the outer one is not empty, so removing it as an empty
        // folder fails as well.
        QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside")));
        const QByteArray printed = captureStdout([&] { model.removeApps(); });
        // The failure is reported once for the name, not once for each of its two entries.
        QCOMPARE(printed.count('\n'), 1);
        QVERIFY2(printed.contains("Stuck"), printed.constData());
        // Of three entries, both Stuck ones stay in list, file and index, while Mail goes: one
        // failure must not stop the removal of the others.
        QCOMPARE(model.apps().size(), 2);
        QCOMPARE(model.apps().at(0).processName, QStringLiteral("Stuck"));
        QCOMPARE(model.apps().at(1).processName, QStringLiteral("Stuck"));
        QCOMPARE(fileJson(file(QStringLiteral("apps"))).toArray().size(), 2);
        QVERIFY(model.appsIndex().contains(QStringLiteral("Stuck")));
        QVERIFY(!model.appsIndex().contains(QStringLiteral("Mail")));
    }

    void setGeneralWritesTheWholeRecordAndFlipsUpdatedOnce() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        QSignalSpy updated(&model, &PreferencesModel::updatedChanged);
        GeneralPreferences p = model.general();
        p.maximumRows = 7;
        model.setGeneral(p);
        QCOMPARE(updated.size(), 1);
        QVERIFY(model.updated());
        QCOMPARE(model.general().maximumRows, 7);
        QCOMPARE(fileJson(file(QStringLiteral("general"))), p.encode());
        // A second model reads the value back from disk. Its updated flag is false again, so the
        // flag tells of a change in this model and is not stored.
        PreferencesModel again(CaptureGroups::builtIn(), &m_queue);
        QCOMPARE(again.general().maximumRows, 7);
        QVERIFY(!again.updated());
    }

    void generalIsSafeToReadFromAnotherThread() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        std::atomic<bool> stop = false;
        // The writer puts the same number into rows and columns, so a copy in which they differ
        // mixes two records. The reader may run before the first write, so the defaults must have
        // the two equal as well.
        std::atomic<int> torn = 0;
        std::thread reader([&] {
            while (!stop) {
                const GeneralPreferences p = model.general();
                torn += p.maximumRows != p.maximumColumns ? 1 : 0;
            }
        });
        for (int i = 0; i < 100; ++i) {
            GeneralPreferences p;
            p.maximumRows = p.maximumColumns = i;
            model.setGeneral(p);
        }
        // The flag has to be set before the join, or the reader would loop forever. The comparison
        // comes after the join because a failed QCOMPARE returns, and destroying a thread that has
        // not been joined ends the process.
        stop = true;
        reader.join();
        QCOMPARE(torn.load(), 0);
    }

    void addRecentKinds() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        model.addRecent(QStringLiteral("/var/log/syslog"));
        QCOMPARE(model.recent().size(), 1);
        // The kind follows from the name: a path becomes a file, and a bare name such as Mail
        // becomes a process name.
        QCOMPARE(model.recent().first().kind, RecentItem::Kind::file);
        model.addRecent(QStringLiteral("Mail"));
        const QList<RecentItem> items = model.recent();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).name, QStringLiteral("Mail"));
        QCOMPARE(items.at(0).kind, RecentItem::Kind::processName);
        QCOMPARE(items.at(1).name, QStringLiteral("/var/log/syslog"));
        QCOMPARE(fileJson(file(QStringLiteral("recent"))).toArray().size(), 2);
    }

    void addRecentMovesAnExistingNameToTheFront() {
        QJsonArray stored = recentJson(4);
        // at() returns a copy, so the changed object has to be put back with replace. The kind is
        // set to file because a name like app2 would otherwise count as a process name: if it is
        // still file afterwards, the stored kind was kept and not worked out again.
        QJsonObject third = stored.at(2).toObject();
        third.insert(QStringLiteral("kind"), QStringLiteral("file"));
        stored.replace(2, third);
        writeFile(file(QStringLiteral("recent")), encoded(stored));
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        const QDateTime before = model.recent().at(2).lastOpened;
        QSignalSpy channel(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        QSignalSpy recent(&model, &PreferencesModel::recentChanged);
        model.addRecent(QStringLiteral("app2"));
        const QList<RecentItem> items = model.recent();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(0).name, QStringLiteral("app2"));
        QCOMPARE(items.at(0).kind, RecentItem::Kind::file);
        QVERIFY(items.at(0).lastOpened > before);
        // The others keep their order behind it: app0, app1, app2, app3 becomes app2, app0, app1,
        // app3.
        QCOMPARE(items.at(1).name, QStringLiteral("app0"));
        // Moving a name that is already listed makes two changes to the list, so both the channel
        // and the model's signal count 2 for one call.
        QCOMPARE(announcements(channel, QStringLiteral("recent")), 2);
        QCOMPARE(recent.size(), 2);
    }

    void addRecentTrims_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("after");
        // Ten and one more make eleven, so app9 drops out. With twelve stored, app10 and app11 are
        // already left out at start; moving app5 to the front then drops nothing, and the nine
        // grow to ten.
        QTest::newRow("ten plus a new name") << 10 << QStringLiteral("new") << 10;
        QTest::newRow("twelve, existing name") << 12 << QStringLiteral("app5") << 10;
        QTest::newRow("twelve plus a new name") << 12 << QStringLiteral("new") << 10;
        QTest::newRow("nine plus a new name") << 9 << QStringLiteral("new") << 10;
    }
    void addRecentTrims() {
        QFETCH(int, stored);
        QFETCH(QString, name);
        QFETCH(int, after);
        writeFile(file(QStringLiteral("recent")), encoded(recentJson(stored)));
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        // A file longer than the list is read no further than the ten the list keeps.
        QCOMPARE(model.recent().size(), std::min(stored, PreferencesModel::maximumRecent));
        model.addRecent(name);
        const QList<RecentItem> items = model.recent();
        QCOMPARE(items.size(), after);
        QCOMPARE(items.first().name, name);
        // The other rows drop nothing at this step: with the existing name app5 the list still
        // ends at app9, and the nine have room for one more.
        if (name == QStringLiteral("new") && stored >= 10) {
            // The oldest (last) ones are dropped.
            QCOMPARE(items.last().name, QStringLiteral("app8"));
        }
        QCOMPARE(fileJson(file(QStringLiteral("recent"))).toArray().size(), after);
    }

    // A damaged recent list of any length costs the start no more than its ten newest items.
    void aLongRecentListIsReadToItsTenNewest() {
        constexpr int stored = 100000;
        QJsonArray array = recentJson(stored);
        // Damage far behind the ten never read: the list is still the stored one.
        array[stored - 1] = QJsonValue(42);
        writeFile(file(QStringLiteral("recent")), encoded(array));
        // Makes sure the file is long enough for the test to mean something.
        QVERIFY(QFileInfo(file(QStringLiteral("recent"))).size() > 5'000'000);
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        const QList<RecentItem> items = model.recent();
        QCOMPARE(items.size(), PreferencesModel::maximumRecent);
        QCOMPARE(items.first().name, QStringLiteral("app0"));
        QCOMPARE(items.last().name, QStringLiteral("app9"));
        // Nothing was written over: the file holds what it held until the list changes.
        QCOMPARE(fileJson(file(QStringLiteral("recent"))).toArray().size(), stored);
        // app3 is among the ten that were read, so it moves to the front and the count stays at
        // ten. This first change replaces the 100000 stored entries with those ten.
        model.addRecent(QStringLiteral("app3"));
        QCOMPARE(fileJson(file(QStringLiteral("recent"))).toArray().size(),
                 PreferencesModel::maximumRecent);
    }

    void requestSettingsWindowWritesThenAsks() {
        PreferencesModel model(CaptureGroups::builtIn(), &m_queue);
        // All three slots write to one list, so it records the order between different signals,
        // which separate spies could not show.
        QStringList order;
        connect(&model, &PreferencesModel::preferencesSelectedTabChanged, this,
                [&](int tab) { order << QStringLiteral("tab %1").arg(tab); });
        connect(&model, &PreferencesModel::preferencesSelectedProcessNameChanged, this,
                [&](const std::optional<QString> &name) {
                    order << name.value_or(QStringLiteral("none"));
                });
        // Reads the tab from the model and not from an argument: whoever opens the window on this
        // signal must already find the new tab set.
        connect(&model, &PreferencesModel::settingsWindowRequested, this,
                [&] { order << QStringLiteral("open at %1").arg(model.preferencesSelectedTab()); });
        model.requestSettingsWindow(PreferencesTab::appsSettings, QStringLiteral("Mail"));
        // Without a process name, no name signal is sent: "none" would otherwise stand between
        // "tab 0" and "open at 0" in the list.
        model.requestSettingsWindow(PreferencesTab::general);
        QCOMPARE(order, (QStringList{QStringLiteral("tab 3"), QStringLiteral("Mail"),
                                     QStringLiteral("open at 3"), QStringLiteral("tab 0"),
                                     QStringLiteral("open at 0")}));
        // Writes publish even when the value is unchanged.
        QSignalSpy tab(&model, &PreferencesModel::preferencesSelectedTabChanged);
        model.setPreferencesSelectedTab(0);
        QCOMPARE(tab.size(), 1);
        // Clears the name, which the model then reports as absent and not as an empty string.
        model.setPreferencesSelectedProcessName(std::nullopt);
        QVERIFY(!model.preferencesSelectedProcessName());
    }

    void mergeKeepsOrderAndEnabledGroups() {
        QList<AutoCaptureGroup> groups = CaptureGroups::builtIn();
        // The group at index 3 is on by its own flag and is not in the id list, while variable, at
        // index 2, is on through the list alone. Both must be on in the result, so the ids add to
        // the flags and do not replace them.
        groups[3].isEnabled = true;
        const auto merged =
            PreferencesModel::mergeEnabledAutoCaptures(groups, {QStringLiteral("variable")});
        QCOMPARE(merged.size(), groups.size());
        // Position matters here because enabled ids are saved in list order; a merge that moved
        // groups would change the files.
        for (qsizetype i = 0; i < merged.size(); ++i) {
            QCOMPARE(merged.at(i).id, groups.at(i).id);
        }
        QVERIFY(!merged.at(0).isEnabled);
        QVERIFY(merged.at(2).isEnabled);
        QVERIFY(merged.at(3).isEnabled);
    }

private:
    // Usable only between init and cleanup, while the data home exists. The key recent, for
    // example, leads to defaults-recent.json in the storage folder.
    QString file(const QString &key) const {
        return m_home->storage() + QLatin1Char('/') + SettingsFiles::fileName(key);
    }

    std::unique_ptr<TemporaryDataHome> m_home;
    // One queue for the whole run, unlike the data home: alerts from earlier tests stay in it, so
    // a test that counts alerts would need a queue of its own.
    AlertQueue m_queue;
};

// No window is opened here, so a main without a GUI is enough, and the tests run without a
// display.
QTEST_GUILESS_MAIN(PreferencesModelTest)
#include "preferencesmodel_test.moc"
