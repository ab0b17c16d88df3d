#include "welcome/finishedstepview.h"

#include "knowledge/inlinemarkup.h"
#include "welcome/onboardingtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

FinishedStepView::FinishedStepView(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 40);
    layout->setSpacing(OnboardingText::spacing);
    layout->addWidget(OnboardingText::stepTitle(QStringLiteral("ThatsAll"), this));
    QLabel *enjoy =
        OnboardingText::richLabel(InlineMarkup::localizedHtml(QStringLiteral("EnjoyQuorbel")),
                                  OnboardingText::title3(), this);
    enjoy->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->addWidget(enjoy);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    const QPixmap image(QStringLiteral(":/images/simple-window-info.png"));
    // Without its picture the step keeps its words; the empty label takes no room.
    if (!image.isNull()) {
        const int height = qRound(qreal(pictureWidth) * image.height() / image.width());
        picture->setPixmap(image);
        picture->setScaledContents(true);
        picture->setFixedSize(pictureWidth, height);
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(100, 0, 100, 0);
    row->addWidget(picture, 0, Qt::AlignLeft);
    layout->addLayout(row);
}
