/*
 * Builds a fixed-size column of centred texts and two buttons, and turns a click on either button
 * into an opened address. Both clicks end in the same method, which gets the address from the
 * injected lookup or else from WebPages, forms a URL and passes it to the opener. Stretches above
 * and below keep the column in the vertical middle.
 */
#include "shell/feedbackwindow.h"

#include "storage/localizable.h"
#include "uikit/divider.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int buttonWidth = 200;

QLabel *paragraph(const QString &text, qreal scale, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QFont font = label->font();
    // Relative to the platform's font: a 10-point default at scale 1.3 becomes 13 points.
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

} // namespace

FeedbackWindow::FeedbackWindow(UrlOpener openUrl, PageAddress pageAddress, QWidget *parent)
    : QWidget(parent)
    , m_openUrl(std::move(openUrl))
    , m_pageAddress(std::move(pageAddress))
    , m_community(new QPushButton(Localizable::string(u"CommunitySupportButton"_qs), this))
    , m_mail(new QPushButton(Localizable::string(u"SendEmailButton"_qs), this)) {
    setObjectName(u"FeedbackWindow"_qs);
    setWindowTitle(title());
    setFixedSize(contentWidth, contentHeight);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);

    QLabel *heading = paragraph(Localizable::string(u"FeedbackSupport"_qs), 1.3, this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    layout->addSpacing(layout->spacing());
    layout->addWidget(new Divider(this));
    layout->addSpacing(layout->spacing());

    layout->addWidget(paragraph(Localizable::string(u"DiscussText"_qs), 1.15, this));
    m_community->setFixedWidth(buttonWidth);
    m_community->setDefault(true);
    layout->addWidget(m_community, 0, Qt::AlignHCenter);

    layout->addSpacing(40);

    layout->addWidget(paragraph(Localizable::string(u"ReachOutText"_qs), 1.15, this));
    m_mail->setFixedWidth(buttonWidth);
    // In a dialog, an auto-default button becomes the default one while it has focus; turning that
    // off leaves the role with the community button.
    m_mail->setAutoDefault(false);
    layout->addWidget(m_mail, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_community, &QPushButton::clicked, this,
            [this] { open(WebPages::Page::CommunitySupport); });
    connect(m_mail, &QPushButton::clicked, this, [this] { open(WebPages::Page::SupportMail); });
}

void FeedbackWindow::open(WebPages::Page page) {
    // The address is looked up at each call and not kept in the window; an empty lookup function
    // tests false and falls back to WebPages.
    const QString address = m_pageAddress ? m_pageAddress(page) : WebPages::address(page);
    const QUrl url = WebPages::url(page, address);
    if (url.isEmpty()) {
        return;
    }
    m_openUrl.open(url);
}
