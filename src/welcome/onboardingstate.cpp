/*
 * Moves along a fixed chain, one step for each call of `next`, until `finished`, where every
 * further call changes nothing and answers `closeWindow` again.
 */
#include "welcome/onboardingstate.h"

#include "storage/eventlog.h"

QString OnboardingState::nextSymbol() const {
    return m_step == Step::finished ? QStringLiteral("xmark") : QStringLiteral("arrow.right");
}

OnboardingState::Advance OnboardingState::next() {
    switch (m_step) {
    case Step::none:
        m_step = Step::xcode;
        break;
    case Step::xcode:
        m_step = Step::starting;
        break;
    case Step::starting:
        m_step = Step::autoGroups;
        break;
    case Step::autoGroups:
        m_step = Step::running;
        break;
    case Step::running:
        // No case leads back to `running`, so one state object records this at most once.
        EventLog::shared().track(EventLog::Event::Kind::onboardingFinished());
        m_step = Step::finished;
        break;
    case Step::finished:
        return Advance::closeWindow;
    }
    return Advance::moved;
}
