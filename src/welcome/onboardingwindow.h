#pragma once

#include "uikit/viewtransition.h"
#include "welcome/onboardingstate.h"
#include "welcome/onboardingvideoplayer.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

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
    static constexpr int firstAdvanceMs = 1000;
    static constexpr int stepWidth = 600;

    /// `players` makes the two step videos; empty: the shipped clips.
    explicit OnBoardingWindow(PreferencesModel *preferences,
                              OnboardingVideoPlayer::Factory players = {},
                              QWidget *parent = nullptr);
    ~OnBoardingWindow() override;

    static QString windowTitleText() { return QStringLiteral("quorbel onboarding"); }

    /// Moves on one step, records the finish, or closes the key window at the last step.
    void nextStep();

    Step step() const { return m_state.step(); }
    bool isReadyToProceed() const { return m_state.isReadyToProceed(); }
    SymbolButton *nextButton() const { return m_next; }
    /// The view of the current step.
    QWidget *stepView() const { return m_stepView; }
    TransitionOverlay *overlay() const { return m_overlay; }
    bool isFirstAdvancePending() const { return m_firstAdvance.isActive(); }

    static ViewTransition insertionTransition(Step step);
    static ViewTransition removalTransition(Step step);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeStepView(Step step);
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
    SymbolButton *m_next = nullptr;
    TransitionOverlay *m_overlay = nullptr;
    QTimer m_firstAdvance;
    bool m_appeared = false;
};
