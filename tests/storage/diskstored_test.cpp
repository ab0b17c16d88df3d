/*
 * Tests DiskStored, which keeps one value as a JSON file named after its key and caches it in
 * memory. A read goes from the cache to the file and then to the default, and a write encodes the
 * value, replaces the file, updates the cache and announces the key on the shared
 * DiskStoredChannel. Damaged files are never simply overwritten but moved aside first. To tell the
 * cache from the disk, tests change the file behind a holder's back or open a second holder with
 * the same key.
 */
#include "storage/diskstored.h"
#include "storage/generalpreferences.h"
#include "storage/jsonencoder.h"
#include "storage/recentitem.h"
#include "storage/storagetestsupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <limits>
#include <thread>

namespace {

// A value that can hold a number JSON cannot carry.
struct Measure {
    // Starts at a finite number, so the default itself can be encoded.
    double value = 1;
    QJsonValue encode() const { return QJsonObject{{QStringLiteral("value"), value}}; }
    static DecodeResult<Measure> decode(const QJsonValue &json) {
        // Indexing a value that is not an object gives an undefined value, so a wrong outer type
        // and a missing key both end up here as a type mismatch.
        if (!json[QStringLiteral("value")].isDouble()) {
            return DecodingError::typeMismatch(QStringLiteral("value"), QStringLiteral("a number"));
        }
        return Measure{json[QStringLiteral("value")].toDouble()};
    }
};

// Returns bare file names, so callers have to put the folder in front again before reading one.
QStringList damagedCopies(const QString &folder, const QString &file) {
    return QDir(folder).entryList({file + QStringLiteral(".damaged-*")}, QDir::Files);
}

} // namespace

class DiskStoredTest : public QObject {
    Q_OBJECT

private slots:
    // Every test and every data row gets a fresh data home, so files written under the same key
    // cannot meet.
    void init() { m_home = std::make_unique<TemporaryDataHome>(); }
    void cleanup() { m_home.reset(); }

    void missingFileGivesTheDefaultCachedWithoutCreatingIt() {
        DiskStored<GeneralPreferences> general(QStringLiteral("general"), GeneralPreferences());
        // Constructing a holder does not touch the disk. The folder appears only when url() is
        // asked for below.
        QVERIFY(!QFileInfo::exists(m_home->storage()));
        const QString url = general.url();
        QCOMPARE(url, m_home->storage() + QStringLiteral("/defaults-general.json"));
        QVERIFY(QFileInfo(m_home->storage()).isDir());
        QCOMPARE(general.value(), GeneralPreferences());
        // Reading the default does not write it. That is left to setValue() and
        // storeDefaultIfMissing().
        QVERIFY(!QFileInfo::exists(url));
        // Cached: a file appearing later is not noticed.
        GeneralPreferences other;
        other.maximumRows = 9;
        writeFile(url, sharedJSONEncoder().encode(other.encode()).value());
        // The file now says 9, but the first read found no file and cached the default of 3.
        QCOMPARE(general.value().maximumRows, 3);
    }

    void storedValueIsReadOnceAndCached() {
        GeneralPreferences stored;
        stored.maximumColumns = 7;
        writeFile(m_home->storage() + QStringLiteral("/defaults-general.json"),
                  sharedJSONEncoder().encode(stored.encode()).value());
        DiskStored<GeneralPreferences> general(QStringLiteral("general"), GeneralPreferences());
        QCOMPARE(general.value().maximumColumns, 7);
        // With the file gone, a second read from disk would give the default, so the 7 below can
        // only come from the cache.
        QFile::remove(general.url());
        QCOMPARE(general.value().maximumColumns, 7);
    }

    void unreadableFileGivesTheDefaultUncachedUntilAWrite() {
        const QString path = m_home->storage() + QStringLiteral("/defaults-general.json");
        // Valid JSON of the wrong type: an array where the preferences need an object. Decoding
        // fails although parsing succeeds.
        writeFile(path, "[]");
        DiskStored<GeneralPreferences> general(QStringLiteral("general"), GeneralPreferences());
        QCOMPARE(general.value(), GeneralPreferences());
        // A failed read leaves the damaged file exactly as it was.
        QCOMPARE(readFile(path), QByteArray("[]"));
        // Not cached: the file is read again at the next access.
        GeneralPreferences repaired;
        repaired.maximumRows = 6;
        writeFile(path, sharedJSONEncoder().encode(repaired.encode()).value());
        QCOMPARE(general.value().maximumRows, 6);
    }

    void writingOverAnUnreadableFileMovesItAsideFirst() {
        const QString path = m_home->storage() + QStringLiteral("/defaults-recent.json");
        // Text that is not even valid JSON, as after a write that was cut short.
        writeFile(path, "{broken");
        DiskStored<QList<RecentItem>> recent(QStringLiteral("recent"), {});
        QVERIFY(recent.value().isEmpty());
        const RecentItem item{QStringLiteral("Mail"), QDateTime::currentDateTimeUtc(),
                              RecentItem::Kind::processName};
        // The write replaces a file that could not be read, so its old bytes have to be saved
        // under another name first.
        QVERIFY(recent.setValue({item}));
        const QStringList copies =
            damagedCopies(m_home->storage(), QStringLiteral("defaults-recent.json"));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(m_home->storage() + QLatin1Char('/') + copies.first()),
                 QByteArray("{broken"));
        QCOMPARE(recent.value().size(), 1);
        // The first holder could answer from its cache. A new one has to read the file and so
        // proves that the item was written.
        DiskStored<QList<RecentItem>> again(QStringLiteral("recent"), {});
        QCOMPARE(again.value().first().name, QStringLiteral("Mail"));
    }

    void moveAsideIfUnreadableNamesTheDamageAndTheTime() {
        const QString path = m_home->storage() + QStringLiteral("/defaults-apps.json");
        // The returned text is the path of the copy. It is empty when nothing was moved, as in the
        // next two cases.
        DiskStored<QList<QString>> holder(QStringLiteral("apps"), {});
        QVERIFY(holder.moveAsideIfUnreadable().isEmpty()); // missing: nothing to do
        writeFile(path, R"(["a"])");
        QVERIFY(holder.moveAsideIfUnreadable().isEmpty()); // readable: stays
        QVERIFY(QFileInfo::exists(path));

        // A new holder has not read the good content from before, so it judges the file by what is
        // in it now.
        DiskStored<QList<QString>> broken(QStringLiteral("apps"), {});
        // Parses as an array, but the element is a number where a string is needed, so the whole
        // list counts as unreadable.
        writeFile(path, R"([1])");
        const QString moved = broken.moveAsideIfUnreadable();
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QFileInfo::exists(moved));
        // The suffix is eight digits, a T and six digits, a time down to the second. Two moves
        // within one second would therefore ask for the same name.
        QVERIFY2(QFileInfo(moved).fileName().contains(QRegularExpression(
                     QStringLiteral("^defaults-apps\\.json\\.damaged-\\d{8}T\\d{6}$"))),
                 qPrintable(moved));
        // A second damaged file in the same second gets a name of its own.
        writeFile(path, R"([2])");
        const QString second = broken.moveAsideIfUnreadable();
        QVERIFY(!second.isEmpty());
        QVERIFY(second != moved);
        // The first copy still has its own content, so the second move did not replace it.
        QCOMPARE(readFile(moved), QByteArray("[1]"));
    }

    void bareLiteralFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("expected");
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("false with newline") << QByteArray("false\n") << false;
        QTest::newRow("true") << QByteArray("true") << true;
        // The cut-off word cannot be parsed, so the holder falls back to its default, true.
        QTest::newRow("damaged") << QByteArray("fals") << true;
    }
    void bareLiteralFile() {
        QFETCH(QByteArray, content);
        QFETCH(bool, expected);
        writeFile(m_home->storage() + QStringLiteral("/defaults-isFirstRun.json"), content);
        // The default is true, so a result of false must have been read from the file.
        DiskStored<bool> firstRun(QStringLiteral("isFirstRun"), true);
        QCOMPARE(firstRun.value(), expected);
    }

    void boolIsWrittenAsABareLiteral() {
        DiskStored<bool> firstRun(QStringLiteral("isFirstRun"), true);
        QVERIFY(firstRun.value());
        QVERIFY(firstRun.setValue(false));
        // The whole file is the five bytes of the word, with no wrapping object and no line break.
        QCOMPARE(readFile(firstRun.url()), QByteArray("false"));
        DiskStored<bool> again(QStringLiteral("isFirstRun"), true);
        QVERIFY(!again.value());
    }

    void everySuccessfulWriteAnnouncesItsKeyOnce() {
        DiskStored<QList<QString>> captures(QStringLiteral("enabledAutoCaptures"),
                                            {QStringLiteral("colon-pair")});
        // The channel is shared by all holders of any type. The spy counts only what is announced
        // after this line.
        QSignalSpy spy(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        QVERIFY(captures.setValue({QStringLiteral("labeled")}));
        QVERIFY(captures.setValue({QStringLiteral("labeled")})); // equal values still write
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("enabledAutoCaptures"));
        // The channel remembers the last announced key, which is what a later observer is given as
        // a replay.
        QCOMPARE(DiskStoredChannel::shared().latest(), QStringLiteral("enabledAutoCaptures"));
    }

    void failedWritePrintsAndChangesNothing() {
        DiskStored<Measure> measure(QStringLiteral("measure"), Measure{});
        // A good write first, so there are file contents and a cached value that the failing write
        // could spoil.
        QVERIFY(measure.setValue(Measure{2}));
        const QByteArray before = readFile(measure.url());
        // Created after the good write, so its announcement is not counted and the expected number
        // is zero.
        QSignalSpy spy(&DiskStoredChannel::shared(), &DiskStoredChannel::changed);
        bool ok = true;
        // captureStdout() returns the printed bytes, so the result of the write is passed out
        // through ok.
        const QByteArray printed = captureStdout(
            [&] { ok = measure.setValue(Measure{std::numeric_limits<double>::infinity()}); });
        QVERIFY(!ok);
        QCOMPARE(printed.count('\n'), 1);
        QVERIFY2(printed.contains("not finite"), printed.constData());
        QCOMPARE(readFile(measure.url()), before);
        // Still 2 and not infinity: the cache changes only when the write succeeds.
        QCOMPARE(measure.value().value, 2.0);
        QCOMPARE(spy.size(), 0);
    }

    void fileSystemWriteFailurePrints() {
        // A file name longer than the file system allows.
        DiskStored<bool> holder(QString(300, QLatin1Char('k')), true);
        bool ok = true;
        const QByteArray printed = captureStdout([&] { ok = holder.setValue(false); });
        QVERIFY(!ok);
        QCOMPARE(printed.count('\n'), 1);
        // The refused false did not reach the cache, so the default of true is still returned.
        QVERIFY(holder.value());
    }

    void storeDefaultIfMissingWritesOnlyWhenAbsent() {
        DiskStored<QList<QString>> captures(
            QStringLiteral("enabledAutoCaptures"),
            {QStringLiteral("colon-pair"), QStringLiteral("value-in-quotes")});
        captures.storeDefaultIfMissing();
        QCOMPARE(QJsonDocument::fromJson(readFile(captures.url())).array(),
                 (QJsonArray{QStringLiteral("colon-pair"), QStringLiteral("value-in-quotes")}));
        writeFile(captures.url(), R"(["labeled"])");
        // This holder's default is an empty list. If the existing file were overwritten, the
        // comparison below would find an empty array.
        DiskStored<QList<QString>> again(QStringLiteral("enabledAutoCaptures"), {});
        again.storeDefaultIfMissing();
        QCOMPARE(readFile(again.url()), QByteArray(R"(["labeled"])"));
    }

    void storageFolderThatIsAFileFallsBackToAPrivateFolder() {
        // A file stands where the storage folder belongs, so the folder cannot be created and the
        // holder has to go elsewhere.
        writeFile(m_home->storage(), "not a folder");
        DiskStored<bool> holder(QStringLiteral("isFirstRun"), true);
        const QFileInfo file(holder.url());
        QCOMPARE(file.fileName(), QStringLiteral("defaults-isFirstRun.json"));
        QVERIFY(!file.path().startsWith(m_home->storage()));
        const QFileInfo folder(file.path());
        QVERIFY(folder.isDir());
        // Masks out everything but the rights of group and others. An empty result means that only
        // the owner can get into the folder.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(folder.ownerId(), uint(getuid()));
        // The fallback is a working place to store values and not just a path, so a write and the
        // read after it succeed.
        QVERIFY(holder.setValue(false));
        QVERIFY(!holder.value());
    }

    void observeDebouncesItsKeysAndReplaysTheLatest() {
        DiskStored<QList<QString>> apps(QStringLiteral("apps"), {});
        DiskStored<QList<QString>> recent(QStringLiteral("recent"), {});
        // Makes recent the latest key on the channel, so the observer of apps below has nothing to
        // be replayed at its start.
        QVERIFY(recent.setValue({}));
        QStringList calls;
        // observe() works on key names alone, so it can be called through DiskStored<bool>
        // although the watched values are lists. The last argument is the quiet time in
        // milliseconds.
        auto token = DiskStored<bool>::observe(
            {QStringLiteral("apps")}, [&](const QString &key) { calls << key; }, 30);
        // Three writes in a row fall within the 30 ms and are merged into one call. The write to
        // recent is not among the watched keys and adds none.
        QVERIFY(apps.setValue({}));
        QVERIFY(apps.setValue({}));
        QVERIFY(apps.setValue({}));
        QVERIFY(recent.setValue({}));
        QTRY_COMPARE(calls.size(), 1);
        // Waits well past the 30 ms, so a second, late call would be seen.
        QTest::qWait(100);
        QCOMPARE(calls, QStringList{QStringLiteral("apps")});
        // The token holds the subscription. Once it is reset, the next write must not reach the
        // callback.
        token.reset();
        QVERIFY(apps.setValue({}));
        QTest::qWait(100);
        QCOMPARE(calls.size(), 1);

        // Right after a write of "apps" a new subscriber is called once, from the replay.
        QStringList replayed;
        // The write after the reset left apps as the latest key, so this observer is called
        // without any new write.
        auto second = DiskStored<bool>::observe(
            {QStringLiteral("apps")}, [&](const QString &key) { replayed << key; }, 30);
        QTRY_COMPARE(replayed.size(), 1);
    }

    void readsFromAnotherThreadSeeWholeValues() {
        DiskStored<GeneralPreferences> general(QStringLiteral("general"), GeneralPreferences());
        // The reader may start before the first write below and see this default, so the default
        // needs equal rows and columns too.
        general.storeDefaultIfMissing();
        std::atomic<bool> stop = false;
        std::atomic<int> torn = 0;
        std::thread reader([&] {
            while (!stop) {
                const GeneralPreferences p = general.value();
                // Every value written has the same number in both fields. A difference would mean
                // a read that mixed two writes.
                if (p.maximumRows != p.maximumColumns) {
                    ++torn;
                }
            }
        });
        for (int i = 0; i < 200; ++i) {
            GeneralPreferences p;
            p.maximumRows = p.maximumColumns = i;
            QVERIFY(general.setValue(p));
        }
        // The reader has to be stopped and joined before its count is read and before the objects
        // it refers to go away.
        stop = true;
        reader.join();
        QCOMPARE(torn.load(), 0);
    }

private:
    std::unique_ptr<TemporaryDataHome> m_home;
};

QTEST_GUILESS_MAIN(DiskStoredTest)
#include "diskstored_test.moc"
