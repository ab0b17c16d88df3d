/*
 * Lays out the closing title, a line of text and a picture, and can later shrink itself to fit a
 * given height. The constructor sets the full size; fitTo() then takes away from the bottom margin
 * and the picture as they stand at that moment, and never gives anything back.
 */
#include "welcome/finishedstepview.h"

#include "knowledge/inlinemarkup.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"
#include "welcome/onboardingtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

FinishedStepView::FinishedStepView(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, bottomPadding);
    layout->setSpacing(OnboardingText::spacing);
    layout->addWidget(OnboardingText::stepTitle(QStringLiteral("ThatsAll"), this));
    QLabel *enjoy = TextLabel::rich(InlineMarkup::localizedHtml(QStringLiteral("EnjoyQuorbel")),
                                    TextStyle::font(TextStyle::Role::title3), this);
    enjoy->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->addWidget(enjoy);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    const QPixmap image(QStringLiteral(":/images/simple-window-info.png"));
    // Without its picture the step keeps its words; the empty label takes no room.
    if (!image.isNull()) {
        // The height follows the image's proportions: a 900 by 600 image is shown at 450 by 300.
        const int height = qRound(qreal(pictureWidth) * image.height() / image.width());
        m_picture->setPixmap(image);
        // The label keeps the full image and scales it to its own size, so fitTo() only has to
        // change that size.
        m_picture->setScaledContents(true);
        m_picture->setFixedSize(pictureWidth, height);
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(100, 0, 100, 0);
    row->addWidget(m_picture, 0, Qt::AlignLeft);
    layout->addLayout(row);
}

void FinishedStepView::fitTo(int width, int height) {
    QLayout *steps = layout();
    int excess = steps->totalHeightForWidth(width) - height;
    if (excess <= 0) {
        return;
    }
    const QMargins margins = steps->contentsMargins();
    // If the usual padding were 20, an excess of 50 would cut the margin from 40 to 20 and leave
    // 30 for the picture. A 450 by 300 picture then becomes 405 by 270.
    const int padding = std::max(OnboardingText::padding, margins.bottom() - excess);
    excess -= margins.bottom() - padding;
    steps->setContentsMargins(margins.left(), margins.top(), margins.right(), padding);
    if (excess <= 0 || m_picture->pixmap().isNull()) {
        return;
    }
    const QSize picture = m_picture->size();
    // Small as it may get, the picture stays a picture.
    const int pictureHeight = std::max(picture.height() / 3, picture.height() - excess);
    m_picture->setFixedSize(qRound(qreal(picture.width()) * pictureHeight / picture.height()),
                            pictureHeight);
}
