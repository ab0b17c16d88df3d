/*
 * Checks which "what's new" entry is offered for a running version and how the versions already
 * shown are remembered. Texts are parsed into versions, select() picks the index of an entry from
 * the running version, the entries and the shown versions, and add() stores the picked entry's
 * version in the settings so that it is not picked again. The tests go from parsing through the
 * bare choice to records in real settings files, including damaged, very long and unwritable ones.
 */
#include "platform/whatsnewrecord.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

WhatsNewVersion version(const QString &text) {
    // A text that does not parse becomes -1.-1.-1. No parsed version has negative parts, so a
    // mistyped text in a test cannot match a real version by chance.
    return WhatsNewVersion::parse(text).value_or(WhatsNewVersion{-1, -1, -1});
}

// Keeps the given order, so an index returned by select() can be looked up in the same list.
QList<WhatsNewEntry> entries(const QStringList &versions) {
    QList<WhatsNewEntry> list;
    for (const QString &text : versions) {
        WhatsNewEntry entry;
        entry.version = version(text);
        entry.title = text;
        list.append(entry);
    }
    return list;
}

QList<WhatsNewVersion> versions(const QStringList &texts) {
    QList<WhatsNewVersion> list;
    for (const QString &text : texts) {
        list.append(version(text));
    }
    return list;
}

} // namespace

class WhatsNewRecordTest final : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed"); // empty: not a version
        QTest::newRow("three parts") << "1.5.2"
                                     << "1.5.2";
        // Missing parts count as 0, so "1.5" and "1.5.0" are the same version.
        QTest::newRow("two parts") << "1.5"
                                   << "1.5.0";
        QTest::newRow("one part") << "2"
                                  << "2.0.0";
        // Blanks are dropped at the two ends only; the rows further down refuse them inside the
        // text.
        QTest::newRow("surrounding blanks") << " 1.5.0 "
                                            << "1.5.0";
        QTest::newRow("large numbers") << "10.20.300"
                                       << "10.20.300";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("four parts") << "1.5.0.1"
                                    << "";
        QTest::newRow("empty part") << "1..0"
                                    << "";
        QTest::newRow("suffix") << "1.5.0-beta"
                                << "";
        // QString's number conversion accepts a sign and surrounding blanks, so a part has to be
        // checked for plain digits as well.
        QTest::newRow("sign") << "1.+5.0"
                              << "";
        QTest::newRow("negative") << "1.-5.0"
                                  << "";
        QTest::newRow("missing value sign") << "\u26a0\ufe0f"
                                            << "";
        QTest::newRow("blank inside") << "1.2 .3"
                                      << "";
        QTest::newRow("blank before a part") << "1. 2.3"
                                             << "";
        // The explicit length keeps the NUL and what follows it in the text. Without it the text
        // would end after "1.5" and pass as a version.
        QTest::newRow("NUL and more") << QString::fromUtf16(u"1.5\0junk", 9) << "";
        QTest::newRow("trailing NUL") << QString::fromUtf16(u"1.5.0\0", 6) << "";
        // U+0665 is the Arabic-Indic digit five. Unicode classes it as a digit, but only 0 to 9
        // count here.
        QTest::newRow("other digits") << QString::fromUtf16(u"1.\u0665.0") << "";
        // The part does not fit in a 32-bit int; it is refused rather than wrapped to some other
        // number.
        QTest::newRow("beyond int") << "1.99999999999.0"
                                    << "";
    }

    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        const std::optional<WhatsNewVersion> result = WhatsNewVersion::parse(text);
        // A refused text gives an empty string, which is what the empty column expects; an
        // accepted version never prints as empty.
        QCOMPARE(result ? result->toString() : QString(), parsed);
    }

    void select_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("expected"); // the entry's version; empty: no sheet
        const QStringList one{"1.5.0"};
        QTest::newRow("own version, never shown") << "1.5.0" << one << QStringList{} << "1.5.0";
        QTest::newRow("own version, shown") << "1.5.0" << one << QStringList{"1.5.0"} << "";
        // No entry for 1.5.2 exists, so the one for 1.5.0 is taken, with the same major and minor
        // number.
        QTest::newRow("patch falls back to minor") << "1.5.2" << one << QStringList{} << "1.5.0";
        QTest::newRow("patch after minor shown") << "1.5.2" << one << QStringList{"1.5.0"} << "";
        // The running version in the record is enough to show nothing, even though the entry it
        // would fall back to, 1.5.0, was never recorded.
        QTest::newRow("patch itself shown") << "1.5.2" << one << QStringList{"1.5.2"} << "";
        // The fall back stays within one minor version: 1.6.0 does not get the entry of 1.5.0.
        QTest::newRow("next minor") << "1.6.0" << one << QStringList{} << "";
        QTest::newRow("earlier version") << "1.4.9" << one << QStringList{} << "";
        QTest::newRow("next major") << "2.5.0" << one << QStringList{} << "";
        // The exact entry goes first, and the earlier showing of 1.5.0 does not hold it back.
        QTest::newRow("exact entry before minor")
            << "1.5.2" << QStringList{"1.5.0", "1.5.2"} << QStringList{"1.5.0"} << "1.5.2";
        QTest::newRow("no entries") << "1.5.0" << QStringList{} << QStringList{} << "";
    }

    void select() {
        QFETCH(QString, running);
        QFETCH(QStringList, available);
        QFETCH(QStringList, shown);
        QFETCH(QString, expected);
        const QList<WhatsNewEntry> list = entries(available);
        const std::optional<qsizetype> index =
            WhatsNewRecord::select(version(running), list, versions(shown));
        // Compared by version instead of by index, so a failing row names the entry that was
        // picked.
        QCOMPARE(index ? list.at(*index).version.toString() : QString(), expected);
    }

    // What the sheet does each time a welcome window shows: pick, show, record.
    void eachEntryShowsOnceAcrossRestarts_data() {
        QTest::addColumn<QString>("running");
        QTest::newRow("1.5.0") << "1.5.0";
        QTest::newRow("1.5.2") << "1.5.2";
    }

    void eachEntryShowsOnceAcrossRestarts() {
        QFETCH(QString, running);
        QTemporaryDir dir;
        const QString file = dir.filePath("quorbel.conf");
        const QList<WhatsNewEntry> list = entries({"1.5.0"});
        int shownCount = 0;
        // The first launch picks the entry and records it; the second and third find it in the
        // record and pick nothing.
        for (int launch = 0; launch < 3; ++launch) {
            // Destroyed at the end of each turn, which writes out pending changes before the next
            // launch starts.
            QSettings settings(file, QSettings::IniFormat); // a fresh start each time
            WhatsNewRecord record(settings);
            if (const std::optional<qsizetype> index = record.select(version(running), list)) {
                ++shownCount;
                // Records the entry's version, not the running one. Running 1.5.2 stores 1.5.0,
                // which is why both rows expect the same stored list.
                record.add(list.at(*index).version);
            }
        }
        QCOMPARE(shownCount, 1);
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.value(WhatsNewRecord::settingsKey()).toStringList(),
                 QStringList{"1.5.0"});
    }

    void damagedRecordValuesAreSkipped() {
        QTemporaryDir dir;
        QSettings settings(dir.filePath("quorbel.conf"), QSettings::IniFormat);
        settings.setValue(WhatsNewRecord::settingsKey(),
                          QStringList{"garbage", "1.5.0", "1.5.0", ""});
        WhatsNewRecord record(settings);
        // Neither the unreadable texts nor the second 1.5.0 survive reading.
        QCOMPARE(record.shownVersions(), versions({"1.5.0"}));
        record.add(version("1.6.0"));
        record.add(version("1.6.0"));
        // Adding stores the cleaned list, so the damaged values are gone from the settings too,
        // and adding 1.6.0 twice leaves it there once.
        QCOMPARE(settings.value(WhatsNewRecord::settingsKey()).toStringList(),
                 (QStringList{"1.5.0", "1.6.0"}));
    }

    // A damaged record of any length is read in one pass and keeps each version once.
    void aLongRecordKeepsEachVersionOnce() {
        QTemporaryDir dir;
        const QString file = dir.filePath("quorbel.conf");
        constexpr int stored = 100000;
        constexpr int distinct = 1000;
        QStringList texts;
        texts.reserve(stored);
        for (int i = 0; i < stored; ++i) {
            // The minor number runs from 0 to 999 a hundred times over, and every seventh text
            // ends in "x" and is no version. As 7 and 1000 share no factor, the bad texts never
            // hit the same minor number each time, so all 1000 remain readable at least once.
            texts.append(u"2.%1.%2"_qs.arg(i % distinct).arg(i % 7 == 0 ? u"x"_qs : u"0"_qs));
        }
        {
            // Written as the settings file holds a list, without the settings writer, which is
            // slow on a list this long under the address sanitizer.
            QFile ini(file);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // The part of the key before the slash is the section of the INI file, the part after
            // it the name of the value.
            const QStringList key = WhatsNewRecord::settingsKey().split(u'/');
            ini.write(u"[%1]\n%2=%3\n"_qs.arg(key.at(0), key.at(1), texts.join(u", "_qs)).toUtf8());
        }
        QSettings settings(file, QSettings::IniFormat);
        WhatsNewRecord record(settings);
        const QList<WhatsNewVersion> shown = record.shownVersions();
        QCOMPARE(shown.size(), distinct);
        // The order of first appearance is kept. 2.0.0 first occurs at i = 1000, after 2.1.0 at i
        // = 1.
        QCOMPARE(shown.first(), version("2.1.0")); // "2.0.x" is no version
        QVERIFY(record.contains(version("2.999.0")));
        // 2.5.3 would fall back to the entry 2.5.0, but that one is in the record.
        QVERIFY(!record.select(version("2.5.3"), entries({"2.5.0"})));
        QCOMPARE(record.select(version("1.5.0"), entries({"1.5.0"})), qsizetype(0));
        QVERIFY(record.add(version("1.5.0")));
        // Adding replaces the 100000 stored texts by the 1000 distinct versions and the new one.
        QCOMPARE(settings.value(WhatsNewRecord::settingsKey()).toStringList().size(), distinct + 1);
    }

    void aRecordThatCannotBeWrittenSaysSo() {
        QTemporaryDir dir;
        // A folder that cannot be made, whoever runs the test: its parent is a file.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSettings settings(dir.filePath("blocker/quorbel.conf"), QSettings::IniFormat);
        WhatsNewRecord record(settings);
        // QSettings::setValue() itself reports nothing, so the failure can only come from actually
        // writing the file; add() has to pass it on.
        QVERIFY(!record.add(version("1.5.0")));
    }
};

QTEST_GUILESS_MAIN(WhatsNewRecordTest)
#include "whatsnewrecord_test.moc"
