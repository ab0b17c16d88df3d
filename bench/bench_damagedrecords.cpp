// What damaged records cost at start: a recent list of N entries (the store and the Recent
// menu) and a what's-new record of N versions (the sheet's selection and its write). Usage:
//   bench_damagedrecords [entries]   default 100000
#include "benchhome.h"
#include "engine/capturegroups.h"
#include "platform/whatsnewrecord.h"
#include "shell/recentlist.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

// Runs three timed stretches on one clock: loading the recent list, building its menu, and
// selecting from and adding to the what's-new record. The damaged input for each is prepared while
// no timing counts, and the menu reads from the preferences loaded in the first stretch, so the
// order matters.
int main(int argc, char *argv[]) {
    BenchHome home;
    QApplication app(argc, argv);
    // Text that is no number reads as 0 and so gives 1 entry, not the default.
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

    QJsonArray recent;
    for (int i = 0; i < entries; ++i) {
        // Every name differs, so no two entries share one. The times fall by one each: entry 0 has
        // 1000, entry 1000 has 0, and later ones are negative.
        recent.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("app%1").arg(i)},
                                  {QStringLiteral("lastOpened"), 1000 - i},
                                  {QStringLiteral("kind"), QStringLiteral("processName")}});
    }
    const QString storage = home.filePath(QStringLiteral("data/quorbel/tile-storage"));
    QDir().mkpath(storage);
    QFile file(storage + QStringLiteral("/defaults-recent.json"));
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    const qint64 bytes = file.write(QJsonDocument(recent).toJson(QJsonDocument::Compact));
    // Flushes what QFile still buffers, since the object lives until main returns and the store
    // reads the file before that.
    file.close();

    QElapsedTimer clock;
    clock.start();
    AlertQueue alerts;
    PreferencesModel preferences(CaptureGroups::builtIn(), &alerts);
    // Read inside the timed stretch, so loading counts whether it happens on construction or on
    // first access.
    const qsizetype kept = preferences.recent().size();
    const double storeMs = double(clock.nsecsElapsed()) / 1e6;

    clock.restart();
    QMenu fileMenu;
    // The callback holds preferences by reference, so preferences has to outlive the list.
    RecentList list(&fileMenu, {[&preferences] {
                                    QStringList names;
                                    for (const RecentItem &item : preferences.recent()) {
                                        names.append(item.name);
                                    }
                                    return names;
                                },
                                {},
                                {}});
    const double menuMs = double(clock.nsecsElapsed()) / 1e6;

    QStringList versions;
    for (int i = 0; i < entries; ++i) {
        // Entry 123 becomes 2.12.3. All versions are distinct and none equals the 1.5.0 asked for
        // below.
        versions.append(QStringLiteral("2.%1.%2").arg(i / 10).arg(i % 10));
    }
    QSettings settings(home.filePath(QStringLiteral("whatsnew.conf")), QSettings::IniFormat);
    settings.setValue(WhatsNewRecord::settingsKey(), versions);
    clock.restart();
    WhatsNewRecord record(settings);
    WhatsNewEntry entry;
    entry.version = {1, 5, 0};
    // Selected before the add, while the record does not yet hold 1.5.0.
    const bool due = record.select({1, 5, 0}, {entry}).has_value();
    record.add(entry.version);
    const double recordMs = double(clock.nsecsElapsed()) / 1e6;

    std::printf("recent list of %d entries (%lld bytes): store %.1f ms (%lld kept), Recent menu "
                "%.1f ms (%lld items)\n",
                entries, static_cast<long long>(bytes), storeMs, static_cast<long long>(kept),
                menuMs, static_cast<long long>(list.menu()->actions().size()));
    std::printf("what's-new record of %d versions: select and add %.1f ms (sheet due: %s)\n",
                entries, recordMs, due ? "yes" : "no");
    return 0;
}
