/*
 * Checks the onboarding steps one view at a time, without the window that joins them. Link
 * handling, texts, colours and check boxes are tested on the views themselves, with group choices
 * read back from both the preferences model and the JSON file it stores. Looping is tested with a
 * fake player whose counters show what the view asked for, while the real media player is run on
 * the shipped clips and watched through its frame count, its current frame and its end signal.
 * Tests that override the palette or the environment put it back through a scope guard, because
 * both are shared by the whole process.
 */
#include "engine/autocapturegroup.h"
#include "engine/capturegroups.h"
#include "fakevideoplayer.h"
#include "knowledge/inlinemarkup.h"
#include "knowledgeview/knowledgefilename.h"
#include "storage/alertqueue.h"
#include "storage/arguments.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "storage/storagetestsupport.h"
#include "uikit/palette.h"
#include "welcome/autogroupsstepview.h"
#include "welcome/finishedstepview.h"
#include "welcome/logstepview.h"
#include "welcome/onboardingmediaplayer.h"
#include "welcome/onboardingvideoview.h"
#include "welcome/runningstepview.h"
#include "welcome/startingstepview.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Reads the enabled group ids from the file on disk rather than from the model, so a test can tell
// a stored choice from one held only in memory. Text that is not a JSON array gives an empty list.
QStringList storedIds(const TemporaryDataHome &home) {
    QStringList ids;
    const QJsonArray array =
        QJsonDocument::fromJson(readFile(home.storage() + u"/defaults-enabledAutoCaptures.json"_qs))
            .array();
    for (const QJsonValue &value : array) {
        ids.append(value.toString());
    }
    return ids;
}

// The contrast ratio of two colours as the web's accessibility guidelines define it.
double contrast(const QColor &a, const QColor &b) {
    // Relative luminance: each channel is first turned from its sRGB value into linear light, then
    // weighted by how bright the eye sees it. The weights add up to 1, so white gives 1 and black
    // gives 0.
    const auto luminance = [](const QColor &color) {
        const auto channel = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
               0.0722 * channel(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. White on black gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give
    // 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class OnboardingStepsTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row
    // starts with arguments left by the one before.
    void init() { Arguments::clear(); }

    // Each row gives a link, whether the step takes it as its own, and the article name passed on.
    // The name matters only for handled links.
    void linksOpenTheKnowledgeWindow_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("name");
        QTest::newRow("article") << u"vexmoor://kb/getting-started-zentra.md"_qs << true
                                 << u"getting-started-zentra.md"_qs;
        // Only the slash that separates host and path is dropped: the path here is "//x", so the
        // name is "/x".
        QTest::newRow("two slashes keep one") << u"vexmoor://kb//x"_qs << true << u"/x"_qs;
        // Still a knowledge link: it is handled, and the opener is called with an empty name.
        QTest::newRow("no path") << u"vexmoor://kb"_qs << true << QString();
        // The link is handled by its form alone; whether such an article exists is not asked here.
        QTest::newRow("not an article")
            << u"vexmoor://kb/nothing-here.md"_qs << true << u"nothing-here.md"_qs;
        QTest::newRow("another host") << u"vexmoor://new/kb"_qs << false << QString();
        // QUrl turns a host into lower case while parsing, so a check of QUrl::host() alone would
        // let this link through. The row pins that the match is on the link as written.
        QTest::newRow("host in capitals") << u"vexmoor://KB/a.md"_qs << false << QString();
        // Without the two slashes "kb" is the start of the path and the URL has no host.
        QTest::newRow("no host") << u"vexmoor:kb/a.md"_qs << false << QString();
        QTest::newRow("web page") << u"https://example.org/kb"_qs << false << QString();
    }

    void linksOpenTheKnowledgeWindow() {
        QFETCH(QString, link);
        QFETCH(bool, handled);
        QFETCH(QString, name);
        QStringList opened;
        const auto result = StartingStepView::handleLink(
            link, [&opened](const QString &fileName) { opened.append(fileName); });
        QCOMPARE(result == StartingStepView::LinkResult::handled, handled);
        // Comparing whole lists also checks the number of calls: exactly one for a handled link,
        // none otherwise. For the link without a path the expected list holds one empty string,
        // which is not the same as an empty list.
        QCOMPARE(opened, handled ? QStringList{name} : QStringList{});
    }

    // The step's links go where its set-up says: articles to the knowledge opener, our other
    // URLs to the application's router.
    void linksGoWhereTheSetUpSays() {
        QStringList articles;
        QStringList urls;
        StartingStepView view(u"intro"_qs,
                              {.openKnowledge = [&](const QString &name) { articles.append(name); },
                               .openUrl =
                                   [&](const QString &url) {
                                       urls.append(url);
                                   }});
        // Emitting the label's signal stands for a click. Both lists are compared afterwards, so a
        // link that reached both callbacks, or the wrong one, would fail.
        emit view.instructions()->linkActivated(u"vexmoor://kb/credits.md"_qs);
        emit view.instructions()->linkActivated(u"vexmoor://new/App"_qs);
        QCOMPARE(articles, QStringList{u"credits.md"_qs});
        QCOMPARE(urls, QStringList{u"vexmoor://new/App"_qs});
    }

    void instructionsHoldTheirParts() {
        const QString text = StartingStepView::instructionsText();
        QVERIFY(text.startsWith(Localizable::string(u"TellQuorbelWhichApp"_qs) + u":\n\n 1) "_qs));
        QVERIFY(text.contains(u"\n\n 2) "_qs + Localizable::string(u"WhichAppManually"_qs)));
        QVERIFY(text.contains(u"vexmoor://kb/getting-started-zentra.md"_qs));
        StartingStepView view(u"intro"_qs);
        QCOMPARE(view.instructions()->textFormat(), Qt::RichText);
        // With external links on, QLabel hands a clicked link to the desktop and does not emit
        // linkActivated, so the step's own link handling would not run.
        QVERIFY(!view.instructions()->openExternalLinks());
        QVERIFY(RunningStepView::exampleText().endsWith(
            u"\n\n  `sd_journal_print(LOG_INFO, \"Offset: %d\", currentOffset);`"_qs));
    }

    void stepTitlesReadOnTheWindow_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void stepTitlesReadOnTheWindow() {
        QFETCH(bool, dark);
        Palette::setDarkAppearanceOverride(dark);
        // The override is global. The guard clears it even when a failing QVERIFY returns early,
        // so later tests see the normal palette.
        const auto restore = qScopeGuard([] { Palette::setDarkAppearanceOverride(std::nullopt); });
        FinishedStepView view;
        // findChild returns just one label, so the text comparison below makes sure that it is the
        // title before its colour is judged.
        auto *title = view.findChild<QLabel *>();
        QVERIFY(title);
        QCOMPARE(title->text(), InlineMarkup::localizedHtml(u"ThatsAll"_qs));
        const QColor color = title->palette().color(QPalette::WindowText);
        const double ratio = contrast(color, Palette::controlBackground());
        // 4.5 to 1 is the least contrast WCAG level AA accepts for text of normal size. The
        // message names both colours and the ratio, so a failure can be judged from the log.
        QVERIFY2(
            ratio >= 4.5,
            qPrintable(u"%1 on %2: %3:1"_qs.arg(color.name(), Palette::controlBackground().name())
                           .arg(ratio, 0, 'f', 2)));
        // Still the teal of the tiles, only lighter or darker.
        QVERIFY(qAbs(color.hslHue() - Palette::tileTeal().hslHue()) <= 3);
    }

    void everyKeyHasItsText() {
        const QStringList keys{u"WelcomeToQuorbel"_qs,
                               u"GetStartedIn3Steps"_qs,
                               u"Debug logging"_qs,
                               u"DataLogging"_qs,
                               u"IntegrateQuorbelStep"_qs,
                               u"QuorbelWorksWithLog"_qs,
                               u"TellQuorbelWhichApp"_qs,
                               u"WhichAppAuto"_qs,
                               u"WhichAppManually"_qs,
                               u"SmartGroups"_qs,
                               u"QuorbelFindsLogs"_qs,
                               u"AutoGroupsCheckBoxes"_qs,
                               u"ModifyChoicesInSettings"_qs,
                               u"RunAsUsualStep"_qs,
                               u"LogExample"_qs,
                               u"ThatsAll"_qs,
                               u"EnjoyQuorbel"_qs};
        for (const QString &key : keys) {
            // The key itself is the failure message, as the loop would otherwise not show which
            // one is missing.
            QVERIFY2(Localizable::contains(key), qPrintable(key));
        }
        // The logging step is about the journal fields quorbel reads.
        const QString logging = Localizable::string(u"DataLogging"_qs);
        for (const char *word :
             {"systemd-cat", "logger --journald", "sd_journal_send", "QUORBEL_SUBSYSTEM",
              "QUORBEL_SIGNPOST_NAME", "QUORBEL_SIGNPOST_TYPE"}) {
            QVERIFY2(logging.contains(QLatin1String(word)), word);
        }
    }

    void groupCheckBoxesStoreAtOnce() {
        // Built before the preferences and so destroyed after them: the model's file lies in this
        // folder, where storedIds() looks for it.
        TemporaryDataHome home;
        PreferencesModel preferences(CaptureGroups::builtIn(), &AlertQueue::shared());
        AutoGroupsStepView view(&preferences);
        const QList<AutoCaptureGroup> groups = preferences.autoCapture();
        QVERIFY(!groups.isEmpty());
        for (const AutoCaptureGroup &group : groups) {
            QCheckBox *box = view.checkBox(group.id);
            QVERIFY(box);
            QCOMPARE(box->text(), group.description + u":"_qs);
            QCOMPARE(box->isChecked(), group.isEnabled);
        }
        const QString id = groups.constFirst().id;
        QCheckBox *box = view.checkBox(id);
        // Starts from checked whatever the group's default is, so the first click below turns it
        // off and the second turns it on.
        box->setChecked(true);
        const QColor blue = box->palette().color(QPalette::WindowText);
        box->click();
        // The box, the model, the file and the colour are all checked straight after the click
        // with no turn of the event loop between, so a save put off to a timer would fail here.
        QVERIFY(!box->isChecked());
        QVERIFY(!preferences.enabledAutoCaptures().contains(id));
        QVERIFY(!storedIds(home).contains(id));
        QVERIFY(box->palette().color(QPalette::WindowText) != blue);
        box->click();
        QVERIFY(preferences.enabledAutoCaptures().contains(id));
        QVERIFY(storedIds(home).contains(id));
        QCOMPARE(box->palette().color(QPalette::WindowText), blue);
        // The order of the groups never changes.
        QStringList order;
        // Reads the groups afresh after two changes and compares their ids with the list taken at
        // the start. Sorting enabled groups to the top, for example, would break this.
        for (const AutoCaptureGroup &group : preferences.autoCapture()) {
            order.append(group.id);
        }
        QStringList before;
        for (const AutoCaptureGroup &group : groups) {
            before.append(group.id);
        }
        QCOMPARE(order, before);
        // A change made elsewhere (the settings window) shows here too.
        preferences.setAutoCaptureEnabled(id, false);
        QVERIFY(!box->isChecked());
    }

    void groupsShowTheirExamplesInOrder() {
        TemporaryDataHome home;
        // Both groups are copies of a built-in one that differ in id and examples only, so any
        // difference between their rows comes from the examples.
        AutoCaptureGroup plain = CaptureGroups::builtIn().constFirst();
        plain.id = u"plain"_qs;
        plain.examples = {};
        AutoCaptureGroup listed = CaptureGroups::builtIn().constFirst();
        listed.id = u"listed"_qs;
        listed.examples = {u"first: 1"_qs, u"second: 2"_qs};
        PreferencesModel preferences({plain, listed}, &AlertQueue::shared());
        AutoGroupsStepView view(&preferences);
        // A check box's parent is the row of its group, so labels searched from there belong to
        // that group alone.
        QWidget *plainRow = view.checkBox(u"plain"_qs)->parentWidget();
        QWidget *listedRow = view.checkBox(u"listed"_qs)->parentWidget();
        QCOMPARE(plainRow->findChildren<QLabel *>().size(), 0);
        QStringList texts;
        for (QLabel *label : listedRow->findChildren<QLabel *>()) {
            texts.append(label->text());
            // Plain text keeps characters such as "<" in a log example as they are; with automatic
            // detection QLabel could take them for markup.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(texts, (QStringList{u"first: 1"_qs, u"second: 2"_qs}));
    }

    void withoutPreferencesTheStepStillWorks() {
        AutoGroupsStepView view(nullptr);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.findChild<QCheckBox *>());
    }

    void videoLoopsOnlyWhileShown() {
        QWidget parent;
        auto player = std::make_unique<FakeVideoPlayer>(u"clip"_qs);
        // The view takes ownership of the player, so the test keeps a plain pointer to read the
        // counters. It is valid as long as the view lives.
        FakeVideoPlayer *fake = player.get();
        auto *video = new OnboardingVideoView(std::move(player), QSize(419, 203), &parent);
        QVERIFY(video->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(fake->plays, 0);
        // An end reported before the view was shown must not start a round, so nothing is rewound.
        fake->reachEnd();
        QCOMPARE(fake->seeks, 0);

        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(fake->plays, 1);
        QVERIFY(video->isLooping());
        fake->reachEnd();
        fake->reachEnd();
        // Showing gave the first play, and each of the two ends adds one rewind and one play: 2
        // seeks, 1 + 2 = 3 plays.
        QCOMPARE(fake->seeks, 2);
        QCOMPARE(fake->plays, 3);

        parent.hide();
        QVERIFY(!video->isLooping());
        QCOMPARE(fake->pauses, 1);
        fake->reachEnd();
        QCOMPARE(fake->plays, 3);

        // Shown again: one observation again, not two.
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The second show brings the plays to 4, and this one end makes 5 plays and 3 seeks. Were
        // the end signal connected a second time, it would give 6 and 4.
        fake->reachEnd();
        QCOMPARE(fake->seeks, 3);
        QCOMPARE(fake->plays, 5);
    }

    void videoPaintsItsFrameClippedAndOutlined() {
        auto player = std::make_unique<FakeVideoPlayer>(u"clip"_qs);
        // The frame is set before the player is handed over, because the move leaves `player`
        // null. It has the size of the view, so no scaling changes its colour.
        player->frame = QImage(419, 203, QImage::Format_RGB32);
        player->frame.fill(Qt::green);
        OnboardingVideoView video(std::move(player), QSize(419, 203));
        const QImage picture = video.grab().toImage();
        QCOMPARE(picture.pixelColor(200, 100), QColor(Qt::green));
        // The rounded corner leaves the very corner unpainted by the frame.
        QVERIFY(picture.pixelColor(0, 0) != QColor(Qt::green));
    }

    void loggingStepReportsItIsReady() {
        int ready = 0;
        QWidget parent;
        auto *step =
            new LogStepView([&] { ++ready; }, std::make_unique<FakeVideoPlayer>(u"c"_qs), &parent);
        QCOMPARE(ready, 0);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // Ready is reported once, when the step is shown and not when it is built; the window can
        // therefore build a step ahead without it counting as ready.
        QCOMPARE(ready, 1);
        QCOMPARE(step->video()->size(), QSize(419, 203));
        RunningStepView running(std::make_unique<FakeVideoPlayer>(u"r"_qs));
        QCOMPARE(running.video()->size(), QSize(527, 188));
    }

    void missingClipLeavesThePlayerStill() {
        OnboardingMediaPlayer player(u"no-such-clip"_qs);
        QVERIFY(player.hasFailed());
        // A player that failed to load must accept these calls and still have no frame, so a view
        // can use it without asking first.
        player.play();
        player.seekToStart();
        QVERIFY(player.currentFrame().isNull());
    }

    void shippedClipsDecode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("console") << u"console-running"_qs << QSize(419, 203);
        QTest::newRow("tile") << u"running-tile"_qs << QSize(527, 188);
    }

    void shippedClipsDecode() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QVERIFY(QFile::exists(OnboardingMediaPlayer::resourcePath(name)));
        OnboardingMediaPlayer player(name);
        QVERIFY(!player.hasFailed());
        QVERIFY(player.currentFrame().isNull());
        QSignalSpy ended(&player, &OnboardingVideoPlayer::endReached);
        // The first frame of a round, as it is shown.
        QImage shown;
        // With `this` as context the slot runs in the test's thread even if a frame is announced
        // from another one. Only the first frame after `shown` was emptied is kept.
        connect(&player, &OnboardingVideoPlayer::frameChanged, this, [&] {
            if (shown.isNull()) {
                shown = player.currentFrame();
            }
        });
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isNull(), 5000);
        const QImage first = shown;
        // Made at the size it is shown (rounded up to even numbers for the encoder).
        QVERIFY(qAbs(first.width() - size.width()) <= 1);
        QVERIFY(qAbs(first.height() - size.height()) <= 1);
        QTRY_VERIFY_WITH_TIMEOUT(player.currentFrame() != first, 5000);
        // Played once to its end, where the view decides whether it goes round again.
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 15000);
        QCOMPARE(ended.count(), 1);
        // After the end the player has to stand still by itself: 200 ms later the count must be
        // the same.
        const int frames = player.frameCount();
        QTest::qWait(200);
        QCOMPARE(player.frameCount(), frames);
        // The next round starts from the first frame.
        shown = QImage();
        player.seekToStart();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isNull(), 5000);
        QCOMPARE(shown, first);
        // Playing must go on past the first frame. If the first round ended at 50 frames, this
        // waits for the 53rd.
        QTRY_VERIFY_WITH_TIMEOUT(player.frameCount() > frames + 2, 5000);
        QVERIFY(!player.hasFailed());
    }

    void clipsLeaveNothingInTheTemporaryFolder() {
        // Whatever a player writes there, a killed process would leave behind.
        QTemporaryDir temporary;
        const QByteArray before = qgetenv("TMPDIR");
        // QDir::tempPath() reads TMPDIR on Unix, so it is set before the players are made. The
        // comparison below proves that the change took effect, using canonical paths because a
        // temporary folder may be reached through a symbolic link.
        qputenv("TMPDIR", temporary.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", before); });
        QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(temporary.path()).canonicalPath());
        {
            OnboardingMediaPlayer console(u"console-running"_qs);
            OnboardingMediaPlayer tile(u"running-tile"_qs);
            console.play();
            tile.play();
            QTRY_VERIFY_WITH_TIMEOUT(console.frameCount() > 0 && tile.frameCount() > 0, 5000);
            // Looked at while both players are alive and have shown frames. After their
            // destructors a file cleaned up at the end would go unnoticed, though a killed process
            // would leave it.
            QCOMPARE(QDir(temporary.path())
                         .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
        }
    }

    void pausedClipHoldsItsFrame() {
        OnboardingMediaPlayer player(u"console-running"_qs);
        player.play();
        // Waits for more than three frames, so the picture that is held lies past the first one
        // and the rewind below has something to change.
        QTRY_VERIFY_WITH_TIMEOUT(player.frameCount() > 3, 5000);
        player.pause();
        const int frames = player.frameCount();
        QTest::qWait(200);
        QCOMPARE(player.frameCount(), frames);
        // Played on from where it stood, rewound while running: from the first frame again.
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.frameCount() > frames, 5000);
        const QImage later = player.currentFrame();
        // The frame is compared directly after the call, so the rewind has to replace the current
        // frame at once and not with the next one played.
        player.seekToStart();
        QVERIFY(player.currentFrame() != later);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included below,
// after the definition.
QTEST_MAIN(OnboardingStepsTest)
#include "onboardingsteps_test.moc"
