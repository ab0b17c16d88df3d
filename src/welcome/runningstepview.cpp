/*
 * Stacks the step's title, an example log call and the looping clip in one column. The example
 * passes through OnboardingText::html, and the player moves on into the video view, which owns it
 * from then on.
 */
#include "welcome/runningstepview.h"

#include "storage/localizable.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"
#include "welcome/onboardingmediaplayer.h"
#include "welcome/onboardingtext.h"
#include "welcome/onboardingvideoview.h"

#include <QLabel>
#include <QVBoxLayout>

RunningStepView::RunningStepView(std::unique_ptr<OnboardingVideoPlayer> player, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->setSpacing(OnboardingText::spacing);
    layout->addWidget(OnboardingText::stepTitle(QStringLiteral("RunAsUsualStep"), this));
    QLabel *example = TextLabel::rich(OnboardingText::html(exampleText()),
                                      TextStyle::font(TextStyle::Role::title3), this);
    example->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->addWidget(example);
    m_video = new OnboardingVideoView(std::move(player), videoSize, this);
    layout->addWidget(m_video, 0, Qt::AlignLeft);
    // Adds 10 - 6 = 4 pixels below the clip, on top of the layout's bottom margin of 10.
    layout->addSpacing(OnboardingText::padding - OnboardingText::spacing);
}

std::unique_ptr<OnboardingVideoPlayer> RunningStepView::defaultPlayer() {
    return OnboardingMediaPlayer::create(QStringLiteral("running-tile"));
}

QString RunningStepView::exampleText() {
    // The line feeds and the two leading spaces matter: html() turns them into two breaks and two
    // non-breaking spaces, which set the call apart and indent it.
    return Localizable::string(QStringLiteral("LogExample")) +
           QStringLiteral("\n\n  `sd_journal_print(LOG_INFO, \"Offset: %d\", currentOffset);`");
}
