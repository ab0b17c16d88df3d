/*
 * Moves the onboarding forward one step at a time; next() is the sole place where the step
 * changes, and it never goes back.
 */
#include "welcome/onboardingstate.h"

#include "storage/eventlog.h"

QString OnboardingState::nextSymbol() const {
    return m_step == Step::finished ? QStringLiteral("xmark") : QStringLiteral("arrow.right");
}

OnboardingState::Step OnboardingState::following(Step step) {
    switch (step) {
    case Step::none:
        return Step::xcode;
    case Step::xcode:
        return Step::starting;
    case Step::starting:
        return Step::autoGroups;
    case Step::autoGroups:
        return Step::running;
    case Step::running:
    case Step::finished:
        return Step::finished;
    }
    return Step::finished;
}

OnboardingState::Advance OnboardingState::next() {
    if (m_step == Step::finished) {
        return Advance::closeWindow;
    }
    // Checked before the step changes, so the event is recorded once per walk; later presses
    // return above.
    if (m_step == Step::running) {
        EventLog::shared().track(EventLog::Event::Kind::onboardingFinished());
    }
    m_step = following(m_step);
    return Advance::moved;
}
