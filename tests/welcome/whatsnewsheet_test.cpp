/*
 * Checks the news content and the sheet that displays it, without the welcome window around them.
 * WhatsNewProvider builds the entries, which are compared field by field or handed to a sheet.
 * Sheets built directly take a callback for opening pages, so clicks can be observed without a
 * browser. The last tests go through presentIfDue(), which decides from the running version and a
 * record file whether a sheet appears, and each run of them uses its own temporary directory.
 */
#include "storage/storagetestsupport.h"
#include "welcome/whatsnewprovider.h"
#include "welcome/whatsnewsheet.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class WhatsNewSheetTest final : public QObject {
    Q_OBJECT

private slots:
    // The address passed in must come out unchanged as the page of the secondary action. The
    // feature comparison covers order as well as content.
    void providerContent() {
        const QList<WhatsNewEntry> entries =
            WhatsNewProvider().whatsNewCollection("https://x.example/");
        QCOMPARE(entries.size(), 1);
        const WhatsNewEntry &entry = entries.constFirst();
        QCOMPARE(entry.version.toString(), QString("1.5.0"));
        // Named for the platform it runs on, as the welcome header is.
        QCOMPARE(entry.title, QString("quorbel for Linux"));
        const QList<WhatsNewFeature> expected{
            {"brain.head.profile", "CustomAccentColor", "Features fine tuning",
             "Turn on or off features from the Settings window"},
            {"timer.square", "CustomAccentColor", "Timer tiles",
             "Log signpost intervals to create timer tiles"},
        };
        QCOMPARE(entry.features, expected);
        QCOMPARE(entry.primaryAction.title, QString("Continue"));
        QCOMPARE(entry.primaryAction.backgroundColor, QString("CustomAccentColor"));
        QCOMPARE(entry.primaryAction.foregroundColor, QString("ControlBackground"));
        QVERIFY(entry.hasSecondaryAction);
        QCOMPARE(entry.secondaryAction.title, QString("Learn more"));
        QCOMPARE(entry.secondaryAction.foregroundColor, QString("CustomAccentColor"));
        QCOMPARE(entry.secondaryAction.pageAddress, QString("https://x.example/"));
    }

    // Extra features are appended to the two common ones, giving three with the extra one last.
    void extraFeaturesFollowTheCommonOnes() {
        WhatsNewProvider provider;
        provider.extraFeatures = {{"gear", "", "More", "Even more"}};
        const QList<WhatsNewFeature> features =
            provider.whatsNewCollection("https://x.example/").constFirst().features;
        QCOMPARE(features.size(), 3);
        QCOMPARE(features.constLast().title, QString("More"));
    }

    void sheetShowsTheEntry() {
        // Copied by value because constFirst() refers into a temporary list that is destroyed at
        // the end of this statement.
        const WhatsNewEntry entry =
            WhatsNewProvider().whatsNewCollection("https://x.example/").constFirst();
        WhatsNewSheet sheet(entry, {});
        QCOMPARE(sheet.findChild<QLabel *>("whatsNewTitle")->text(), entry.title);
        QStringList titles;
        for (const QLabel *label : sheet.findChildren<QLabel *>("featureTitle")) {
            titles.append(label->text());
        }
        QCOMPARE(titles, (QStringList{"Features fine tuning", "Timer tiles"}));
        QCOMPARE(sheet.primaryButton()->text(), QString("Continue"));
        QCOMPARE(sheet.secondaryButton()->text(), QString("Learn more"));
    }

    // Only the https address may reach the opener. A local file address and an empty one leave the
    // button without effect, but the sheet stays open just the same.
    void learnMoreOpensTheProductPage_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        QTest::newRow("web page") << "https://quorbel.example/"
                                  << "https://quorbel.example/";
        QTest::newRow("not a web page") << "file:///etc/passwd"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void learnMoreOpensTheProductPage() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QWidget window;
        window.show();
        WhatsNewEntry entry = WhatsNewProvider().whatsNewCollection(address).constFirst();
        QList<QUrl> urls;
        // The callback collects addresses in urls, which is declared before the sheet and so
        // outlives it.
        WhatsNewSheet sheet(
            entry, [&urls](const QUrl &url) { urls.append(url); }, &window);
        // open() returns at once, unlike exec(), so the test can go on to click the buttons.
        sheet.open();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(sheet.secondaryButton(), Qt::LeftButton);
        QCOMPARE(urls.isEmpty(), opened.isEmpty());
        if (!opened.isEmpty()) {
            QCOMPARE(urls, QList<QUrl>{QUrl(opened)});
        }
        // The page opens beside the sheet; only "Continue" closes it.
        QVERIFY(sheet.isVisible());
        QTest::mouseClick(sheet.primaryButton(), Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // Counted again after closing, to show that "Continue" opens no page of its own.
        QCOMPARE(urls.size(), opened.isEmpty() ? 0 : 1);
    }

    // A sheet needs an entry for exactly the running version: 1.6.0 gets none although an entry
    // for 1.5.0 exists. The last row is the sign the welcome window shows for a missing version,
    // which matches no entry.
    void presentIfDueNeedsAVersion_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("presented");
        QTest::newRow("entry's version") << "1.5.0" << true;
        QTest::newRow("no entry") << "1.6.0" << false;
        QTest::newRow("unreadable") << "\u26a0\ufe0f" << false;
    }

    void presentIfDueNeedsAVersion() {
        QFETCH(QString, running);
        QFETCH(bool, presented);
        // A new directory for each row means that no earlier record can suppress the sheet.
        QTemporaryDir dir;
        QWidget window;
        window.show();
        const WhatsNewSheet::Configuration configuration{
            running,
            WhatsNewProvider().whatsNewCollection("https://x.example/"),
            dir.filePath("quorbel.conf"),
            {}};
        WhatsNewSheet *sheet = WhatsNewSheet::presentIfDue(&window, configuration);
        QCOMPARE(sheet != nullptr, presented);
        if (sheet) {
            QCOMPARE(sheet->parentWidget(), &window);
            QVERIFY(sheet->isVisible());
            // The second call returns null although nobody has pressed "Continue": presenting the
            // sheet is enough to settle the version.
            QVERIFY(!WhatsNewSheet::presentIfDue(&window, configuration));
        }
    }

    // An unwritable record brings the sheet once per run and says so once, not at every
    // welcome window, and it never claims the version was recorded.
    void unwritableRecordShowsOnceAndSaysSo() {
        QTemporaryDir dir;
        // An ordinary file stands where the record's path needs a directory, so
        // "blocker/quorbel.conf" cannot be created. This does not depend on file permissions,
        // which would not stop a privileged user.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const WhatsNewSheet::Configuration configuration{
            "1.5.0",
            WhatsNewProvider().whatsNewCollection("https://x.example/"),
            dir.filePath("blocker/quorbel.conf"),
            {}};
        // Each sheet is a child of a host that is deleted on closing, so these pointers may dangle
        // after the loop. They may be compared with null but not followed.
        QList<WhatsNewSheet *> sheets;
        // The capture spans all three windows, so the single newline expected below means one
        // message for the whole run, not one per window.
        const QByteArray printed = captureStdout([&] {
            for (int window = 0; window < 3; ++window) {
                QWidget *host = new QWidget;
                host->setAttribute(Qt::WA_DeleteOnClose);
                host->show();
                sheets.append(WhatsNewSheet::presentIfDue(host, configuration));
                host->close();
            }
        });
        QVERIFY(sheets.at(0) != nullptr);
        QCOMPARE(sheets.at(1), nullptr);
        QCOMPARE(sheets.at(2), nullptr);
        QCOMPARE(printed.count('\n'), 1);
        // The message has to name both the file and the version; on failure the captured text
        // itself is printed.
        QVERIFY2(printed.contains("blocker/quorbel.conf") && printed.contains("1.5.0"),
                 printed.constData());
    }
};

QTEST_MAIN(WhatsNewSheetTest)
#include "whatsnewsheet_test.moc"
