/*
 * Walks the user through the onboarding one step view at a time: the state decides which step
 * comes next, and the window builds, swaps and animates the views. The first show starts a
 * one-shot timer and queues the building of the first step. The timer or the Next button runs
 * nextStep, which passes the old and new step to showStep. That swaps the real widgets at once and
 * gives the overlay grabbed pictures to animate. When the overlay has finished, the following step
 * is built hidden, and it is used only if it matches the step asked for.
 */
#include "welcome/onboardingwindow.h"

#include "knowledge/inlinemarkup.h"
#include "platform/diagnostics.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "uikit/divider.h"
#include "uikit/palette.h"
#include "uikit/symbolbutton.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"
#include "uikit/transitionoverlay.h"
#include "welcome/autogroupsstepview.h"
#include "welcome/finishedstepview.h"
#include "welcome/logstepview.h"
#include "welcome/onboardingmediaplayer.h"
#include "welcome/onboardingtext.h"
#include "welcome/runningstepview.h"
#include "welcome/startingstepview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

constexpr int logoWidth = 180;
constexpr QSize logoFrame{600, 300};
constexpr int nextSymbolSize = 30;

// The side where a line of text ends, asked for at each call so that a wipe follows the current
// layout direction.
Qt::Edge trailingEdge() {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::LeftEdge : Qt::RightEdge;
}

TransitionTiming springTiming(double stiffness, double damping) {
    return TransitionTiming::spring(SpringCurve(1, stiffness, damping, 0));
}

// The logo step: the logo centred in its frame. Without the image the step shows the name.
QWidget *logoView(QWidget *parent) {
    auto *frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("logo"));
    frame->setFixedSize(logoFrame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *logo = new QLabel(frame);
    logo->setAlignment(Qt::AlignCenter);
    QSvgRenderer renderer(QStringLiteral(":/images/tile-logo.svg"));
    if (renderer.isValid()) {
        const QSizeF natural = renderer.defaultSize();
        // The height follows the drawing's own proportions: a 360x120 image becomes 180x60.
        const QSize size(logoWidth, qRound(logoWidth * natural.height() / natural.width()));
        const qreal ratio = qMax(qreal(1), parent ? parent->devicePixelRatioF() : 1.0);
        // Drawn in device pixels to stay sharp: 180x60 at a ratio of 2 is a 360x120 pixmap. The
        // ratio is set on it only after drawing, so the renderer fills the raw pixels and the
        // label still lays it out 180 wide.
        QPixmap pixmap(size * ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(ratio);
        logo->setPixmap(pixmap);
    } else {
        Diagnostics::print(QStringLiteral("the onboarding logo is not part of this build"));
        logo->setText(QStringLiteral("quorbel"));
        logo->setFont(TextStyle::font(TextStyle::Role::largeTitle));
    }
    layout->addWidget(logo, 0, Qt::AlignCenter);
    return frame;
}

// Steps hold wrapping texts: at a fixed width they get the height those texts need there, so
// the layout never squeezes the clip or the picture below them.
void fitWidth(QWidget *view, int width) {
    view->setFixedWidth(width);
    // The height includes the layout's margins. A view whose layout has no height-for-width keeps
    // just the fixed width.
    if (QLayout *layout = view->layout(); layout && layout->hasHeightForWidth()) {
        view->setMinimumHeight(layout->totalHeightForWidth(width));
    }
}

} // namespace

OnBoardingWindow::OnBoardingWindow(PreferencesModel *preferences,
                                   OnboardingVideoPlayer::Factory players, QWidget *parent)
    : OnBoardingWindow(preferences, std::move(players), Intervals(), parent) {}

OnBoardingWindow::OnBoardingWindow(PreferencesModel *preferences,
                                   OnboardingVideoPlayer::Factory players, Intervals intervals,
                                   QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_preferences(preferences)
    , m_players(std::move(players)) {
    // makeStepView calls the factory without a check, and calling an empty std::function throws.
    if (!m_players) {
        m_players = &OnboardingMediaPlayer::create;
    }
    setWindowTitle(windowTitleText());
    setFixedSize(contentSize);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, OnboardingText::padding, 0, 0);
    layout->setSpacing(2);
    auto *welcome = TextLabel::plain(Localizable::string(QStringLiteral("WelcomeToQuorbel")),
                                     TextStyle::font(TextStyle::Role::largeTitle), this);
    welcome->setAlignment(Qt::AlignHCenter);
    layout->addWidget(welcome);
    auto *steps = TextLabel::rich(InlineMarkup::localizedHtml(QStringLiteral("GetStartedIn3Steps")),
                                  TextStyle::font(TextStyle::Role::title2), this);
    steps->setObjectName(QStringLiteral("subtitle"));
    steps->setAlignment(Qt::AlignHCenter);
    layout->addWidget(steps);
    auto *dividerRow = new QVBoxLayout;
    dividerRow->setContentsMargins(OnboardingText::padding, 9, OnboardingText::padding, 9);
    dividerRow->addWidget(new Divider(this, QPalette::Mid));
    layout->addLayout(dividerRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_stage = new QWidget(m_scroll);
    m_stage->setObjectName(QStringLiteral("stage"));
    m_stageLayout = new QVBoxLayout(m_stage);
    m_stageLayout->setContentsMargins(OnboardingText::padding, 0, OnboardingText::padding, 0);
    m_stageLayout->setSpacing(6);
    // The logo takes the first slot of the page, above the button; showStep later puts each new
    // view at that same index 0.
    m_stepView = makeStepView(Step::none);
    m_stageLayout->addWidget(m_stepView, 0, Qt::AlignHCenter);
    m_next = new SymbolButton(m_state.nextSymbol(), m_stage);
    m_next->setObjectName(QStringLiteral("next"));
    m_next->setSymbolSize(QSize(nextSymbolSize, nextSymbolSize));
    m_next->setFixedSize(nextSymbolSize + 8, nextSymbolSize + 8);
    m_next->setCursor(Qt::PointingHandCursor);
    m_next->setFocusPolicy(Qt::StrongFocus);
    m_next->setToolTip(Localizable::string(QStringLiteral("Next")));
    // Stays hidden beside the logo; updateNextButton shows it when the state asks for it.
    m_next->hide();
    m_stageLayout->addWidget(m_next, 0, Qt::AlignHCenter);
    m_stageLayout->addSpacing(OnboardingText::padding);
    m_stageLayout->addStretch(1);
    m_scroll->setWidget(m_stage);
    layout->addWidget(m_scroll, 1);
    m_overlay = new TransitionOverlay(m_stage);
    connect(m_next, &QAbstractButton::clicked, this, &OnBoardingWindow::nextStep);

    m_firstAdvance.setSingleShot(true);
    m_firstAdvance.setInterval(intervals.firstAdvance);
    connect(&m_firstAdvance, &QTimer::timeout, this, &OnBoardingWindow::nextStep);
    // Once a change has played, the step after it is made while the user reads this one.
    connect(m_overlay, &TransitionOverlay::finished, this, &OnBoardingWindow::prepareNextStep);
    // Comes last because it writes to m_next and m_overlay and looks up the subtitle, all made
    // above.
    applyColors();
}

OnBoardingWindow::~OnBoardingWindow() = default;

// How the view of `step` comes in; showStep pairs it with the removalTransition of the step being
// left. A change from xcode to starting, for example, wipes the old view away while the new one
// springs in from an offset of 90 and fades in. Identity means that showStep adds no picture for
// the view.
ViewTransition OnBoardingWindow::insertionTransition(Step step) {
    switch (step) {
    case Step::none:
        return ViewTransition::identity();
    case Step::xcode:
        return ViewTransition::move(-90)
            .animated(springTiming(140, 12))
            .combined(ViewTransition::fade());
    case Step::starting:
        return ViewTransition::move(90)
            .animated(springTiming(140, 12))
            .combined(ViewTransition::fade());
    case Step::autoGroups:
        return ViewTransition::pop();
    case Step::running:
        return ViewTransition::move(-45).animated(springTiming(170, 15).delayed(200));
    case Step::finished:
        return ViewTransition::fade();
    }
    return ViewTransition::identity();
}

ViewTransition OnBoardingWindow::removalTransition(Step step) {
    switch (step) {
    case Step::none:
        return ViewTransition::rotation(90, 1, 0, 0, 1).combined(ViewTransition::fade());
    case Step::xcode:
    case Step::starting:
        return ViewTransition::wipe(trailingEdge());
    case Step::autoGroups:
        return ViewTransition::fade();
    case Step::running:
        return ViewTransition::flip();
    case Step::finished:
        return ViewTransition::identity();
    }
    return ViewTransition::identity();
}

// Builds the view as a child of the page but leaves it out of the layout: the caller either hides
// it for later or inserts it. Sizing to a given room (`fitListTo`, `fitTo`) comes before fitWidth,
// which fixes a minimum height from the layout as it is then.
QWidget *OnBoardingWindow::makeStepView(Step step) {
    QWidget *view = nullptr;
    switch (step) {
    case Step::none:
        return logoView(m_stage);
    case Step::xcode:
        view = new LogStepView(
            [this] {
                // The state does not update the button by itself, so the two calls belong
                // together.
                m_state.setReadyToProceed();
                updateNextButton();
            },
            m_players(QStringLiteral("console-running")), m_stage);
        fitWidth(view, stepWidth);
        return view;
    case Step::starting:
        // The view keeps its own copy of the links, so they must be set before it is built. That
        // happens ahead of its display, as soon as the change to the step before it has played.
        view = new StartingStepView(Localizable::string(QStringLiteral("QuorbelWorksWithLog")),
                                    m_links, m_stage);
        fitWidth(view, stepWidth);
        return view;
    case Step::autoGroups:
        // The group list takes all the width on offer.
        {
            auto *groups = new AutoGroupsStepView(m_preferences, m_stage);
            // 800 less 10 on either side gives 780, the width inside the page's margins.
            const int width = contentSize.width() - 2 * OnboardingText::padding;
            // The list takes the height the page offers beside the Next button, so the
            // button stays in sight and the list scrolls instead.
            groups->fitListTo(width, stepRoom() - 2 * OnboardingText::padding);
            fitWidth(groups, width);
            return groups;
        }
    case Step::running:
        // As wide as its clip, which the example above it wraps to.
        view = new RunningStepView(m_players(QStringLiteral("running-tile")), m_stage);
        fitWidth(view, RunningStepView::videoSize.width());
        return view;
    case Step::finished: {
        auto *finished = new FinishedStepView(m_stage);
        const int width = FinishedStepView::pictureWidth + 2 * 100;
        // Its picture is tall: the close button must still show below it.
        finished->fitTo(width, stepRoom());
        fitWidth(finished, width);
        return finished;
    }
    }
    // Reached only by a value outside the enumeration; callers use the result without a null
    // check.
    return new QWidget(m_stage);
}

int OnBoardingWindow::stepRoom() const {
    // The window's size is fixed, so its layout gives the page's height before it is shown.
    layout()->activate();
    // The button has a fixed size, so its height of 38 counts even while it is hidden. With the
    // spacing of 6, a viewport 380 high would leave 336 for the step.
    return m_scroll->viewport()->height() - m_next->height() - m_stageLayout->spacing();
}

void OnBoardingWindow::prepareNextStep() {
    const Step next = OnboardingState::following(m_state.step());
    // Nothing is built when no other step follows, or when the right view is already waiting, so
    // repeated calls are harmless.
    if (next == m_state.step() || (m_prepared && m_preparedStep == next)) {
        return;
    }
    delete m_prepared.data();
    // A child of the page that stays hidden until its step comes; its clip waits unplayed.
    m_prepared = makeStepView(next);
    // An explicit hide keeps the view out of sight when the window is shown again; without it, Qt
    // would show the child along with its parent.
    m_prepared->hide();
    m_preparedStep = next;
}

// Hands over the prepared view if it is the one for `step`, otherwise builds it now. The second
// case arises when Next is pressed while a change is still playing, since the following view is
// made only after that.
QWidget *OnBoardingWindow::takeStepView(Step step) {
    QWidget *view = m_prepared && m_preparedStep == step ? m_prepared.data() : nullptr;
    if (!view) {
        delete m_prepared.data();
        view = makeStepView(step);
    }
    // The view is about to be the visible one; were it still held here, the next preparation would
    // delete it on screen.
    m_prepared = nullptr;
    return view;
}

void OnBoardingWindow::nextStep() {
    // Whoever moves the wizard first, the delayed advance never moves it a second time.
    m_firstAdvance.stop();
    // Read before `next()`, which moves the state on; showStep needs both ends of the change.
    const Step from = m_state.step();
    if (m_state.next() == OnboardingState::Advance::closeWindow) {
        // Null when no window of the application is active; then nothing is closed.
        if (QWidget *key = QApplication::activeWindow()) {
            key->close();
        }
        return;
    }
    showStep(from, m_state.step());
}

// Swaps the step views and, if the window is visible, plays the change. The order matters: picture
// the old view and button, swap, lay out, then picture the new ones. The last field of a layer is
// false for a picture that leaves and true for one that is there at the end.
void OnBoardingWindow::showStep(Step from, Step to) {
    QList<TransitionOverlay::Layer> layers;
    // The leaving pictures are taken as they were last seen, before anything moves.
    if (m_stepView) {
        const ViewTransition removal = removalTransition(from);
        if (!removal.isIdentity() && isVisible()) {
            layers.append({m_stepView->grab(), m_stepView->geometry(), removal, false});
        }
        m_stageLayout->removeWidget(m_stepView);
        m_stepView->hide();
        // Deleted from the event loop, so that a call which came from inside the old view can
        // still return through it.
        m_stepView->deleteLater();
    }
    // Recorded before updateNextButton and the new layout change the button's visibility, symbol
    // and place.
    const bool buttonWasShown = m_next->isVisible();
    const QPixmap oldButton = buttonWasShown ? m_next->grab() : QPixmap();
    const QRect oldButtonRect = m_next->geometry();
    const QString oldSymbol = m_next->symbol();

    m_stepView = takeStepView(to);
    m_stageLayout->insertWidget(0, m_stepView, 0, Qt::AlignHCenter);
    m_stepView->show();
    updateNextButton();
    // Without this the layout would run later from the event loop, and the geometry and pictures
    // taken below would be out of date.
    m_stageLayout->activate();
    // The bar is never drawn, but its value still holds the page's offset, which must not carry
    // over from the previous step.
    m_scroll->verticalScrollBar()->setValue(0);

    // The swap is complete at this point; a hidden window only skips the animation. The step after
    // is then built when it is asked for.
    if (!isVisible()) {
        return;
    }
    const ViewTransition insertion = insertionTransition(to);
    if (!insertion.isIdentity()) {
        layers.append({m_stepView->grab(), m_stepView->geometry(), insertion, true});
    }
    // The button comes and goes with a fade, on the step change's own animation; one that
    // stays as it was simply stays on top.
    const bool buttonShown = m_next->isVisible();
    // The position counts as well as the symbol: if a taller step pushes the button down, the old
    // picture fades out at its old place while the new one fades in below.
    if (buttonWasShown && buttonShown && oldButtonRect == m_next->geometry() &&
        oldSymbol == m_next->symbol()) {
        layers.append({m_next->grab(), m_next->geometry(), ViewTransition::identity(), true});
    } else {
        if (buttonWasShown) {
            layers.append({oldButton, oldButtonRect, ViewTransition::fade(), false});
        }
        if (buttonShown) {
            layers.append({m_next->grab(), m_next->geometry(), ViewTransition::fade(), true});
        }
    }
    m_overlay->play(layers, TransitionTiming::standard());
}

void OnBoardingWindow::updateNextButton() {
    m_next->setSymbol(m_state.nextSymbol());
    m_next->setVisible(m_state.showsNextButton());
    // The keyboard walks through the steps too: Space presses Next.
    if (m_next->isVisible()) {
        m_next->setFocus(Qt::OtherFocusReason);
    }
}

void OnBoardingWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The content appears once per window; hiding and showing it again starts nothing new.
    if (!m_appeared) {
        m_appeared = true;
        m_firstAdvance.start();
        // The first step is made during the logo's second, not when its time has come.
        QTimer::singleShot(0, this, &OnBoardingWindow::prepareNextStep);
    }
}

void OnBoardingWindow::closeEvent(QCloseEvent *event) {
    // A window closed before its first second is over must not advance afterwards.
    m_firstAdvance.stop();
    QWidget::closeEvent(event);
}

void OnBoardingWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyColors();
    }
}

void OnBoardingWindow::applyColors() {
    const QColor background = Palette::controlBackground();
    QPalette colors = palette();
    // setPalette sends a PaletteChange, which leads back here through changeEvent; on that second
    // round the colours are equal and the recursion ends.
    if (colors.color(QPalette::Window) != background) {
        colors.setColor(QPalette::Window, background);
        setPalette(colors);
    }
    m_next->setColor(Palette::systemBlue());
    m_overlay->setBackground(background);
    if (auto *subtitle = findChild<QLabel *>(QStringLiteral("subtitle"))) {
        QPalette secondary = subtitle->palette();
        // Taken from the window's palette, not the label's own, so repeated calls start from the
        // full text colour each time.
        QColor text = colors.color(QPalette::WindowText);
        text.setAlphaF(0.55);
        secondary.setColor(QPalette::WindowText, text);
        subtitle->setPalette(secondary);
    }
}
