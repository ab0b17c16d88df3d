#pragma once

#include "welcome/onboardingvideoplayer.h"

#include <QWidget>

#include <functional>
#include <memory>

class OnboardingVideoView;

/// The debug-logging step: how a program's log reaches quorbel, with the looping console
/// clip. Showing it lets the onboarding window show its Next button. Made and owned by the
/// onboarding window's step switch; GUI thread.
class LogStepView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogStepView)

public:
    static constexpr QSize videoSize{419, 203};

    LogStepView(std::function<void()> readyToProceed, std::unique_ptr<OnboardingVideoPlayer> player,
                QWidget *parent = nullptr);

    /// A new, paused player of the clip "console-running".
    static std::unique_ptr<OnboardingVideoPlayer> defaultPlayer();
    OnboardingVideoView *video() const { return m_video; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_readyToProceed;
    OnboardingVideoView *m_video;
};
