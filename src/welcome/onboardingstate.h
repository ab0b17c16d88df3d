#pragma once

#include <QString>

/// The walk-through of the first-run onboarding as a plain state machine: the current step,
/// whether the Next button may show, and what Next does (advance, record the finish, close).
/// One per onboarding window, which owns it; GUI thread.
class OnboardingState final {
public:
    /// The steps in the order they are walked through. `xcode` is the debug-logging step.
    enum class Step { none, xcode, starting, autoGroups, running, finished };
    /// What a press of Next asks of the window.
    enum class Advance { moved, closeWindow };

    Step step() const { return m_step; }
    /// Set once the logging step has been shown; never cleared.
    bool isReadyToProceed() const { return m_readyToProceed; }
    void setReadyToProceed() { m_readyToProceed = true; }

    bool showsNextButton() const { return m_step != Step::none && m_readyToProceed; }
    /// "arrow.right" before the last step, "xmark" on it.
    QString nextSymbol() const;

    /// The step Next moves `step` on to; `finished` has none after it and gives itself.
    static Step following(Step step);

    /// Moves one step on. Leaving `running` records the usage event "onboardingFinished"
    /// first; on `finished` the step stays and the window is asked to close.
    Advance next();

private:
    Step m_step = Step::none;
    bool m_readyToProceed = false;
};
