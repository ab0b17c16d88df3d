/*
 * Drives the whole onboarding window through its steps, from the logo to the closing button, with
 * fake players in place of real clips. Each test opens a window through open(), moves it on with
 * nextStep() or a short first interval, and reads the step, the prepared view, the overlay and the
 * event log. The transitions are turned into sentences by describe(), so a wrong value shows up as
 * readable text. Windows, preferences and players are made anew for each test and must go in a
 * fixed order, since the window uses the other two.
 */
#include "engine/autocapturegroup.h"
#include "engine/capturegroups.h"
#include "fakevideoplayer.h"
#include "shell/tileapp.h"
#include "storage/alertqueue.h"
#include "storage/eventlog.h"
#include "storage/openwindows.h"
#include "storage/preferencesmodel.h"
#include "storage/storagetestsupport.h"
#include "uikit/palette.h"
#include "uikit/symbolbutton.h"
#include "uikit/transitionoverlay.h"
#include "welcome/logstepview.h"
#include "welcome/onboardingvideoview.h"
#include "welcome/onboardingwindow.h"
#include "welcome/welcomesetup.h"

#include <QApplication>
#include <QLineF>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

#include <memory>

using Step = OnBoardingWindow::Step;
using namespace Qt::StringLiterals;

namespace {

// Counts over the whole shared log, which init() does not empty. Tests therefore take the count
// first and compare the difference.
int finishedEvents() {
    int count = 0;
    for (const EventLog::Event &event : EventLog::shared().log()) {
        count += event.kind.type == EventLog::Event::Kind::Type::onboardingFinished ? 1 : 0;
    }
    return count;
}

// Six significant digits without trailing zeros: 140.0 becomes "140" and 0.5 stays "0.5", so the
// expected texts can be written by hand and tiny rounding errors do not show.
QString number(double value) {
    return QString::number(value, 'g', 6);
}

QString edgeName(Qt::Edge edge) {
    switch (edge) {
    case Qt::TopEdge:
        return QStringLiteral("top");
    case Qt::BottomEdge:
        return QStringLiteral("bottom");
    case Qt::LeftEdge:
        return QStringLiteral("left");
    case Qt::RightEdge:
        return QStringLiteral("right");
    }
    return QStringLiteral("?");
}

// Each part of `transition` in words, with the values that set it apart. The direction of a
// fade and the anchor of a rotation are read from the frames it gives, not from its fields.
QStringList describe(const ViewTransition &transition, bool insertion) {
    const TransitionTiming step = TransitionTiming::standard();
    // The view lies inside its container with the same centre: 100 + 400 / 2 = 300 and 50 + 300 /
    // 2 = 200, the centre of 600 x 400. Frames are computed for this geometry only; nothing is
    // shown.
    const QRectF container(0, 0, 600, 400);
    const QRectF rect(100, 50, 400, 300);
    const qreal end = transition.durationMs(step);
    QStringList parts;
    for (const ViewTransition::Part &part : transition.parts()) {
        QString text;
        switch (part.effect) {
        case ViewTransition::Effect::move:
            text = u"move at "_s + number(part.angle) + u"°"_s;
            break;
        case ViewTransition::Effect::fade: {
            // The opacity at the start and at the end tells the direction: 0 then 1 is a fade in,
            // 1 then 0 a fade out. Any other pair is printed with its numbers, so a half fade
            // cannot pass for a full one.
            const qreal first = transition.frame(rect, container, 0, insertion, step).opacity;
            const qreal last = transition.frame(rect, container, end, insertion, step).opacity;
            text = first == 0 && last == 1   ? u"fade in"_s
                   : first == 1 && last == 0 ? u"fade out"_s
                                             : u"fade from %1 to %2"_s.arg(first).arg(last);
            break;
        }
        case ViewTransition::Effect::wipe:
            text = u"wipe from the "_s + edgeName(part.edge) + u" edge"_s;
            break;
        case ViewTransition::Effect::flip:
            text = u"flip"_s;
            break;
        case ViewTransition::Effect::pop:
            text = u"pop"_s;
            break;
        case ViewTransition::Effect::rotation: {
            // Half-way through, the point the view turns about stays where it rests.
            const QTransform halfway =
                transition.frame(rect, container, end / 2, insertion, step).transform;
            // The transform maps the view's own coordinates into the container. The view's middle
            // is (200, 150); if it turns about its centre that point lands on (300, 200) half-way
            // too, while turning about a side moves it elsewhere. The small tolerance allows for
            // floating point error.
            const QPointF centre = halfway.map(QPointF(rect.width() / 2, rect.height() / 2));
            const bool centred = QLineF(centre, rect.center()).length() < 0.01;
            text = u"rotation by %1° about (%2, %3, %4) anchored at the %5, perspective %6"_s.arg(
                number(part.angle), number(part.axisX), number(part.axisY), number(part.axisZ),
                centred ? u"centre"_s : u"side"_s, number(part.perspective));
            break;
        }
        }
        // A part without a timing of its own follows the step's. Otherwise it has either a spring,
        // given by its four values, or a curve, given by its length.
        if (!part.timing) {
            text += u", with the step"_s;
        } else if (const auto &spring = part.timing->springCurve()) {
            text += u", on its spring (mass %1, stiffness %2, damping %3, velocity %4)"_s.arg(
                number(spring->mass()), number(spring->stiffness()), number(spring->damping()),
                number(spring->initialVelocity()));
        } else {
            text += u", on its curve of %1 ms"_s.arg(part.timing->curveMs());
        }
        // A delay is named only when there is one, so texts for parts that start at once stay
        // short.
        if (part.timing && part.timing->delayMs() > 0) {
            text += u" after %1 ms"_s.arg(part.timing->delayMs());
        }
        // Parts are added in the transition's own order, so comparing the lists checks the order
        // as well.
        parts.append(text);
    }
    return parts;
}

} // namespace

// Holds what a window needs for one test. The window gets the preferences as a plain pointer and
// the players through a factory that points back into `m_players`, so both must outlive it.
class OnboardingWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        OpenWindows::clear();
        // The data folder comes before the preferences, so that the model starts on an empty one.
        m_home = std::make_unique<TemporaryDataHome>();
        m_preferences =
            std::make_unique<PreferencesModel>(CaptureGroups::builtIn(), &AlertQueue::shared());
        m_players = std::make_unique<FakePlayers>();
    }

    void cleanup() {
        // The window goes first because it uses the preferences, and the preferences go before
        // their folder. If the window has already deleted itself the QPointer is null, and
        // deleting null does nothing.
        delete m_window.data();
        m_preferences.reset();
        m_home.reset();
    }

    void windowIsFixedAndTitled() {
        OnBoardingWindow &window = open();
        QCOMPARE(window.windowTitle(), QStringLiteral("quorbel onboarding"));
        QCOMPARE(window.size(), QSize(800, 500));
        // Equal minimum and maximum sizes are what keep the user from resizing it.
        QCOMPARE(window.minimumSize(), window.maximumSize());
    }

    void logoWaitsOneSecond() {
        // Default intervals, not the hour that open() uses otherwise, so the real waiting time is
        // checked without waiting for it.
        OnBoardingWindow &window = open(OnBoardingWindow::Intervals());
        QCOMPARE(window.firstAdvanceInterval(), std::chrono::milliseconds(1000));
        QCOMPARE(window.step(), Step::none);
        QVERIFY(window.isFirstAdvancePending());
        QVERIFY(!window.nextButton()->isVisible());
    }

    void logoFirstThenLoggingStepWithNext() {
        OnBoardingWindow &window = open(OnBoardingWindow::Intervals{std::chrono::milliseconds(20)});
        QCOMPARE(window.step(), Step::none);
        QVERIFY(window.isFirstAdvancePending());
        QTRY_COMPARE(window.step(), Step::xcode);
        QVERIFY(window.isReadyToProceed());
        QVERIFY(window.nextButton()->isVisible());
        QCOMPARE(window.nextButton()->symbol(), QStringLiteral("arrow.right"));
        QVERIFY(qobject_cast<LogStepView *>(window.stepView()));
        QVERIFY(!window.isFirstAdvancePending());
    }

    void walkThroughRecordsOneFinishAndCloses() {
        OnBoardingWindow &window = open(OnBoardingWindow::Intervals{std::chrono::milliseconds(20)});
        // Lets the end of the test see the close: the window deletes itself and `m_window` turns
        // null.
        window.setAttribute(Qt::WA_DeleteOnClose);
        // Leaves the logo by hand, before the 20 ms timer can do so. The event count is taken
        // after that, so it covers the remaining steps.
        window.nextStep();
        const int before = finishedEvents();
        const QList<Step> steps{Step::starting, Step::autoGroups, Step::running};
        for (Step expected : steps) {
            window.nextStep();
            QCOMPARE(window.step(), expected);
            QCOMPARE(window.nextButton()->symbol(), QStringLiteral("arrow.right"));
            QCOMPARE(finishedEvents(), before);
        }
        window.nextStep();
        QCOMPARE(window.step(), Step::finished);
        // The finish is recorded on reaching the last step, not on closing the window; the count
        // is checked again after the close and must not have grown.
        QCOMPARE(finishedEvents(), before + 1);
        QCOMPARE(EventLog::shared().log().constLast().kind.description(),
                 QStringLiteral("onboardingFinished"));
        QVERIFY(window.nextButton()->isVisible());
        QCOMPARE(window.nextButton()->symbol(), QStringLiteral("xmark"));

        // The first advance already ran by hand; its timer does not move the window again.
        QVERIFY(!window.isFirstAdvancePending());
        // Longer than the 20 ms first interval, so a timer that was still running would have fired
        // by now.
        QTest::qWait(50);
        QCOMPARE(window.step(), Step::finished);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // On the last step the same call closes the window instead of moving on.
        window.nextStep();
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(finishedEvents(), before + 1);
    }

    // The number is how often Next is pressed from the logo: 0 stays on the logo, 4 reaches the
    // running step. A fifth press would reach the finished step, which records the event, so it
    // has no row.
    void closingEarlyRecordsNothingAndStartsAgain_data() {
        QTest::addColumn<int>("presses");
        QTest::newRow("logo") << 0;
        QTest::newRow("logging") << 1;
        QTest::newRow("starting") << 2;
        QTest::newRow("groups") << 3;
        QTest::newRow("running") << 4;
    }

    void closingEarlyRecordsNothingAndStartsAgain() {
        QFETCH(int, presses);
        const int before = finishedEvents();
        {
            OnBoardingWindow &window = open();
            for (int i = 0; i < presses; ++i) {
                window.nextStep();
            }
            window.close();
            // Without WA_DeleteOnClose a closed window lives on, so it is deleted here before
            // open() points `m_window` at the next one.
            delete m_window.data();
        }
        // Gives anything the first window may have left in the event loop time to run before the
        // count is compared.
        QTest::qWait(50);
        QCOMPARE(finishedEvents(), before);
        OnBoardingWindow &again = open();
        // Progress is not kept between windows: a new one starts at the logo, whichever step the
        // old one was closed on.
        QCOMPARE(again.step(), Step::none);
        QVERIFY(!again.isReadyToProceed());
        QVERIFY(!again.nextButton()->isVisible());
    }

    void closingInTheFirstSecondLeavesNothingBehind() {
        const int before = finishedEvents();
        const OnBoardingWindow::Intervals quick{std::chrono::milliseconds(30)};
        OnBoardingWindow &window = open(quick);
        window.close();
        // Checked before any waiting: the close itself has to stop the timer. The 100 ms below
        // then outlast the 30 ms interval.
        QVERIFY(!window.isFirstAdvancePending());
        QTest::qWait(100);
        QCOMPARE(window.step(), Step::none);
        QCOMPARE(finishedEvents(), before);
        // The first step may stand ready, its clip never played.
        for (const QPointer<FakeVideoPlayer> &player : std::as_const(m_players->made)) {
            // A null pointer means that the player is gone already, which is as good as one that
            // was not played.
            QVERIFY(!player || player->plays == 0);
        }
        delete m_window.data();
        // The window owns the players through its step views, including one prepared but not yet
        // shown, so all must be gone with it.
        for (const QPointer<FakeVideoPlayer> &player : std::as_const(m_players->made)) {
            QVERIFY(player.isNull());
        }

        // Closed and deleted, as the application does: the pending advance goes with it.
        m_players->made.clear();
        OnBoardingWindow &other = open(quick);
        other.setAttribute(Qt::WA_DeleteOnClose);
        other.close();
        // Closing with WA_DeleteOnClose deletes the window later, from the event loop, so this has
        // to wait. The wait after it runs past the 30 ms at which the advance was due.
        QTRY_VERIFY(m_window.isNull());
        QTest::qWait(100);
        for (const QPointer<FakeVideoPlayer> &player : std::as_const(m_players->made)) {
            QVERIFY(player.isNull());
        }
    }

    void nextStepStandsReadyBeforeItsTime() {
        // The first advance is an hour away, so the step found ready below was made ahead and not
        // because its time came.
        OnBoardingWindow &window = open();
        // Made during the logo's second, hidden, its clip waiting.
        QTRY_COMPARE(window.preparedStep(), Step::xcode);
        QCOMPARE(window.step(), Step::none);
        QPointer<FakeVideoPlayer> console = m_players->last(QStringLiteral("console-running"));
        QVERIFY(console);
        QCOMPARE(console->plays, 0);
        QCOMPARE(m_players->made.size(), 1);
        window.nextStep();
        QCOMPARE(window.step(), Step::xcode);
        // Still one player: the prepared view was shown, not built a second time. The next check
        // confirms it by comparing the player itself, and the single play shows that the clip
        // began only now.
        QCOMPARE(m_players->made.size(), 1);
        QCOMPARE(qobject_cast<LogStepView *>(window.stepView())->video()->player(),
                 static_cast<OnboardingVideoPlayer *>(console.data()));
        QCOMPARE(console->plays, 1);
        // Once the change has played, the next step is made.
        QTRY_VERIFY_WITH_TIMEOUT(!window.overlay()->isRunning(), 3000);
        QCOMPARE(window.preparedStep(), Step::starting);
        // A step pressed on before its view is ready is made there and then.
        window.nextStep();
        QCOMPARE(window.step(), Step::starting);
        // Pressed with no turn of the event loop since the last step, so nothing could be prepared
        // for this one and the window has to build it on the spot.
        window.nextStep();
        QCOMPARE(window.step(), Step::autoGroups);
        QVERIFY(window.stepView()->isVisible());
    }

    void nextStaysInSight_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("dark");
        const QList<std::pair<const char *, Step>> steps{{"logging", Step::xcode},
                                                         {"starting", Step::starting},
                                                         {"groups", Step::autoGroups},
                                                         {"running", Step::running},
                                                         {"finished", Step::finished}};
        for (const auto &[name, step] : steps) {
            // The step travels as an int, since the column is of that type, and is cast back in
            // the test.
            QTest::addRow("%s, light", name) << int(step) << false;
            QTest::addRow("%s, dark", name) << int(step) << true;
        }
    }

    void nextStaysInSight() {
        QFETCH(int, step);
        QFETCH(bool, dark);
        Palette::setDarkAppearanceOverride(dark);
        const auto restore = qScopeGuard([] { Palette::setDarkAppearanceOverride(std::nullopt); });
        OnBoardingWindow &window = open();
        // Walks there as a user would, so the layout is the one left by the steps before and not
        // that of a fresh window.
        while (window.step() != Step(step)) {
            window.nextStep();
        }
        // Where the layout settles, once the posted layout requests have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *scroll = window.findChild<QScrollArea *>();
        QVERIFY(scroll);
        QWidget *page = scroll->viewport();
        SymbolButton *next = window.nextButton();
        QVERIFY(next->isVisible());
        // The button's place is mapped into the viewport, the part of the page that can be seen. A
        // button pushed below the edge by a long text would have a rectangle reaching outside it,
        // and the check would fail.
        const QRect inPage(next->mapTo(page, QPoint(0, 0)), next->size());
        QVERIFY2(page->rect().contains(inPage),
                 qPrintable(QStringLiteral("Next at %1,%2 %3x%4 in a page of %5x%6")
                                .arg(inPage.x())
                                .arg(inPage.y())
                                .arg(inPage.width())
                                .arg(inPage.height())
                                .arg(page->width())
                                .arg(page->height())));
    }

    void stepChangesPlayBothTransitionsAtOnce() {
        OnBoardingWindow &window = open();
        window.nextStep();
        TransitionOverlay *overlay = window.overlay();
        QVERIFY(overlay->isRunning());
        int insertions = 0;
        int removals = 0;
        for (const TransitionOverlay::Layer &layer : overlay->layers()) {
            (layer.insertion ? insertions : removals) += 1;
            QVERIFY(!layer.picture.isNull());
        }
        // The logging step and the arriving button come in while the logo leaves.
        QCOMPARE(insertions, 2);
        QCOMPARE(removals, 1);
        QVERIFY(overlay->durationMs() > 350);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isRunning(), 3000);
        // Once done the overlay must hide, or it would go on covering the real step under it.
        QVERIFY(!overlay->isVisible());
    }

    // Every value of each step's transitions: effect, angle, edge, axis, anchor, perspective,
    // fade direction, and the timing of each part (its own spring and delay, or the step's).
    void transitionsOfEachStep_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("insertion");
        QTest::addColumn<QStringList>("removal");
        // The logging and the starting step come in on the same spring from opposite directions,
        // so the text is shared.
        const QString ownSpring140 =
            QStringLiteral("on its spring (mass 1, stiffness 140, damping 12, velocity 0)");
        // The logo is there from the start and has no way in; the finished step at the other end
        // of the table has no way out. Their lists are empty.
        QTest::newRow("logo") << int(Step::none) << QStringList{}
                              << QStringList{u"rotation by 90° about (1, 0, 0) anchored at the "
                                             u"centre, perspective 1, with the step"_s,
                                             u"fade out, with the step"_s};
        QTest::newRow("logging") << int(Step::xcode)
                                 << QStringList{u"move at -90°, "_s + ownSpring140,
                                                u"fade in, with the step"_s}
                                 << QStringList{u"wipe from the right edge, with the step"_s};
        QTest::newRow("starting") << int(Step::starting)
                                  << QStringList{u"move at 90°, "_s + ownSpring140,
                                                 u"fade in, with the step"_s}
                                  << QStringList{u"wipe from the right edge, with the step"_s};
        QTest::newRow("groups") << int(Step::autoGroups) << QStringList{u"pop, with the step"_s}
                                << QStringList{u"fade out, with the step"_s};
        QTest::newRow("running")
            << int(Step::running)
            << QStringList{u"move at -45°, on its spring (mass 1, stiffness 170, damping 15, "
                           u"velocity 0) after 200 ms"_s}
            << QStringList{u"flip, with the step"_s};
        QTest::newRow("finished") << int(Step::finished) << QStringList{u"fade in, with the step"_s}
                                  << QStringList{};
    }

    void transitionsOfEachStep() {
        QFETCH(int, step);
        QFETCH(QStringList, insertion);
        QFETCH(QStringList, removal);
        // The flag must match the kind of transition: it is passed on to frame(), from which the
        // direction of a fade is read.
        QCOMPARE(describe(OnBoardingWindow::insertionTransition(Step(step)), true), insertion);
        QCOMPARE(describe(OnBoardingWindow::removalTransition(Step(step)), false), removal);
    }

    void loggingVideoPlaysOnlyWhileItsStepShows() {
        OnBoardingWindow &window = open();
        window.nextStep();
        QPointer<FakeVideoPlayer> console = m_players->last(QStringLiteral("console-running"));
        QVERIFY(console);
        // Shown once, so played once; the end that follows adds one rewind and one more play.
        QCOMPARE(console->plays, 1);
        console->reachEnd();
        QCOMPARE(console->seeks, 1);
        QCOMPARE(console->plays, 2);
        window.nextStep();
        // The old step may be gone at once or still be alive while its transition plays. If it is
        // alive, a clip that ends must not start again.
        if (console) {
            console->reachEnd();
            QCOMPARE(console->plays, 2);
        }
        QTRY_VERIFY(console.isNull()); // released with its step
    }

    void secondRequestBringsTheWindowForward() {
        TileApp app({});
        WelcomeSetup::attach(app, m_preferences.get(), {});
        int made = 0;
        // The factory counts the windows it makes, which tells a window brought forward from one
        // made again and swapped in.
        app.setWindowFactory(QStringLiteral("OnBoarding"), [&]() -> QWidget * {
            ++made;
            return new OnBoardingWindow(m_preferences.get(), m_players->factory());
        });
        app.openWindow(QStringLiteral("OnBoarding"));
        QTRY_COMPARE(app.windows().size(), 1);
        QCOMPARE(OpenWindows::title(QStringLiteral("OnBoarding")),
                 std::optional<QString>(QStringLiteral("quorbel onboarding")));
        app.openWindow(QStringLiteral("OnBoarding"));
        // Time for a second window to appear, if the request were to make one; the count alone
        // could be read too early.
        QTest::qWait(50);
        QCOMPARE(app.windows().size(), 1);
        QCOMPARE(made, 1);

        QPointer<QWidget> window = app.windows().constFirst();
        window->close();
        QTRY_VERIFY(window.isNull());
        // Closing must also remove the title from the list of open windows, or the name would
        // still count as open at the next request.
        QCOMPARE(OpenWindows::title(QStringLiteral("OnBoarding")), std::nullopt);
        app.openWindow(QStringLiteral("OnBoarding"));
        QTRY_COMPARE(app.windows().size(), 1);
        QCOMPARE(made, 2);
        auto *fresh = qobject_cast<OnBoardingWindow *>(app.windows().constFirst());
        QVERIFY(fresh);
        // The third request gives a new window, back at the logo, not the closed one shown again.
        QCOMPARE(fresh->step(), Step::none);
    }

private:
    // Shown at once; the first advance waits an hour unless the test asks for less.
    OnBoardingWindow &open(OnBoardingWindow::Intervals intervals = {std::chrono::hours(1)}) {
        // The caller gets a reference but `m_window` keeps track of the window for cleanup(). It
        // holds one window only, so an earlier one has to be deleted before this is called again.
        auto *window = new OnBoardingWindow(m_preferences.get(), m_players->factory(), intervals);
        m_window = window;
        window->show();
        // QVERIFY returns without a value when it fails, which a function returning a reference
        // does not allow, so it sits in a lambda. A failure is recorded, but open() still goes on
        // and returns the window.
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }();
        return *window;
    }

    // Members are destroyed from the last to the first, so the folder outlasts the preferences
    // even if cleanup() did not run.
    std::unique_ptr<TemporaryDataHome> m_home;
    std::unique_ptr<PreferencesModel> m_preferences;
    std::unique_ptr<FakePlayers> m_players;
    // Does not own the window. It turns null when the window is deleted, which several tests use
    // as the sign that it is gone.
    QPointer<OnBoardingWindow> m_window;
};

QTEST_MAIN(OnboardingWindowTest)
#include "onboardingwindow_test.moc"
