/*
 * Shows a title, an explanation and a video clip, and runs a callback whenever the step comes into
 * view. The player given to the constructor moves on into the video view, and the callback stays
 * here for showEvent().
 */
#include "welcome/logstepview.h"

#include "storage/localizable.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"
#include "welcome/onboardingmediaplayer.h"
#include "welcome/onboardingtext.h"
#include "welcome/onboardingvideoview.h"

#include <QLabel>
#include <QVBoxLayout>

LogStepView::LogStepView(std::function<void()> readyToProceed,
                         std::unique_ptr<OnboardingVideoPlayer> player, QWidget *parent)
    : QWidget(parent)
    , m_readyToProceed(std::move(readyToProceed)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->setSpacing(OnboardingText::spacing);
    layout->addWidget(OnboardingText::stepTitle(QStringLiteral("Debug logging"), this));
    layout->addWidget(TextLabel::plain(Localizable::string(QStringLiteral("DataLogging")),
                                       TextStyle::font(TextStyle::Role::title3), this));
    m_video = new OnboardingVideoView(std::move(player), videoSize, this);
    layout->addWidget(m_video, 0, Qt::AlignLeft);
    layout->addSpacing(OnboardingText::padding - OnboardingText::spacing);
}

std::unique_ptr<OnboardingVideoPlayer> LogStepView::defaultPlayer() {
    return OnboardingMediaPlayer::create(QStringLiteral("console-running"));
}

void LogStepView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Calling an empty std::function throws, so a step made without a callback skips this. A
    // widget can be shown more than once, so the callback has to tolerate being repeated.
    if (m_readyToProceed) {
        m_readyToProceed();
    }
}
