#pragma once

#include "uikit/viewtransition.h"
#include "welcome/onboardingstate.h"
#include "welcome/onboardingvideoplayer.h"
#include "welcome/startingstepview.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class PreferencesModel;
class QScrollArea;
class QVBoxLayout;
class SymbolButton;
class TransitionOverlay;

/// The first-run onboarding: under a fixed header, the logo and then five steps walked
/// through with a Next button, each change animated. Opened by the application as the window
/// kind "OnBoarding", which owns it (deleted on close); the preferences outlive it; GUI thread.
class OnBoardingWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnBoardingWindow)

public:
    using Step = OnboardingState::Step;

    static constexpr QSize contentSize{800, 500};
    static constexpr int stepWidth = 600;

    struct Intervals {
        /// From the window's first appearance to the move from the logo to the first step.
        std::chrono::milliseconds firstAdvance{1000};
    };

    /// `players` makes the two step videos; empty: the shipped clips.
    explicit OnBoardingWindow(PreferencesModel *preferences,
                              OnboardingVideoPlayer::Factory players = {},
                              QWidget *parent = nullptr);
    OnBoardingWindow(PreferencesModel *preferences, OnboardingVideoPlayer::Factory players,
                     Intervals intervals, QWidget *parent = nullptr);
    ~OnBoardingWindow() override;

    static QString windowTitleText() { return QStringLiteral("quorbel onboarding"); }

    /// Where the starting step's links go; set by the onboarding's set-up before the step is
    /// built (without them those links do nothing).
    void setLinks(StartingStepView::Links links) { m_links = std::move(links); }

    /// Moves on one step, records the finish, or closes the key window at the last step.
    void nextStep();

    Step step() const { return m_state.step(); }
    bool isReadyToProceed() const { return m_state.isReadyToProceed(); }
    SymbolButton *nextButton() const { return m_next; }
    /// The view of the current step.
    QWidget *stepView() const { return m_stepView; }
    TransitionOverlay *overlay() const { return m_overlay; }
    bool isFirstAdvancePending() const { return m_firstAdvance.isActive(); }
    std::chrono::milliseconds firstAdvanceInterval() const {
        return m_firstAdvance.intervalAsDuration();
    }
    /// The step whose view is already built, waiting for Next; `none` when there is none.
    Step preparedStep() const { return m_prepared ? m_preparedStep : Step::none; }
    /// The room a step view has above the Next button, so that the button stays in sight.
    int stepRoom() const;

    static ViewTransition insertionTransition(Step step);
    static ViewTransition removalTransition(Step step);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeStepView(Step step);
    /// Builds the view of the step after the current one, hidden, so that the change to it
    /// only grabs and animates.
    void prepareNextStep();
    QWidget *takeStepView(Step step);
    void showStep(Step from, Step to);
    void updateNextButton();
    void applyColors();

    OnboardingState m_state;
    QPointer<PreferencesModel> m_preferences;
    OnboardingVideoPlayer::Factory m_players;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_stage = nullptr;
    QVBoxLayout *m_stageLayout = nullptr;
    QWidget *m_stepView = nullptr;
    StartingStepView::Links m_links;
    QPointer<QWidget> m_prepared;
    Step m_preparedStep = Step::none;
    SymbolButton *m_next = nullptr;
    TransitionOverlay *m_overlay = nullptr;
    QTimer m_firstAdvance;
    bool m_appeared = false;
};
