#pragma once

#include "welcome/onboardingvideoplayer.h"

#include <QWidget>

#include <memory>

class OnboardingVideoView;

/// The step that asks the user to run their program as usual: an example log call and the
/// looping clip of a live tile window. Made and owned by the onboarding window's step switch;
/// GUI thread.
class RunningStepView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunningStepView)

public:
    static constexpr QSize videoSize{527, 188};

    /// `player` is the clip "running-tile" (see `defaultPlayer`).
    explicit RunningStepView(std::unique_ptr<OnboardingVideoPlayer> player,
                             QWidget *parent = nullptr);

    static std::unique_ptr<OnboardingVideoPlayer> defaultPlayer();
    /// The text of the example, before its mark-up is rendered.
    static QString exampleText();
    OnboardingVideoView *video() const { return m_video; }

private:
    OnboardingVideoView *m_video;
};
