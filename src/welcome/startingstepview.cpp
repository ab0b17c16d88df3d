/*
 * Shows the title, an introduction and instructions with links, and decides where a clicked link
 * goes. handleLink gets each link first and claims those whose host is `kb`, passing the file name
 * to the knowledge callback. What it leaves goes to the application if the scheme is the program's
 * own, and otherwise to the page opener.
 */
#include "welcome/startingstepview.h"

#include "storage/localizable.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"
#include "welcome/onboardingtext.h"

#include <QLabel>
#include <QVBoxLayout>

StartingStepView::StartingStepView(const QString &intro, QWidget *parent)
    : StartingStepView(intro, Links{}, parent) {}

StartingStepView::StartingStepView(const QString &intro, Links links, QWidget *parent)
    : QWidget(parent)
    , m_links(std::move(links)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->setSpacing(OnboardingText::spacing);
    layout->addWidget(OnboardingText::stepTitle(QStringLiteral("IntegrateQuorbelStep"), this));
    QLabel *introLabel = TextLabel::plain(intro, TextStyle::font(TextStyle::Role::title3), this);
    introLabel->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->addWidget(introLabel);
    m_instructions = TextLabel::rich(OnboardingText::html(instructionsText()),
                                     TextStyle::font(TextStyle::Role::title3), this);
    m_instructions->setObjectName(QStringLiteral("instructions"));
    layout->addWidget(m_instructions);
    connect(m_instructions, &QLabel::linkActivated, this, [this](const QString &link) {
        if (handleLink(link, m_links.openKnowledge) == LinkResult::handled) {
            return;
        }
        const QUrl url(link);
        // Our own links go through the application like any opened URL; the rest to the
        // desktop's handler.
        if (url.scheme() == u"vexmoor") {
            if (m_links.openUrl) {
                m_links.openUrl(url.toString());
            }
        } else {
            m_links.openPage.open(url);
        }
    });
}

QString StartingStepView::instructionsText() {
    // The space before each number follows a line feed, so html() keeps it as an indent.
    return Localizable::string(QStringLiteral("TellQuorbelWhichApp")) +
           QStringLiteral(":\n\n 1) ") + Localizable::string(QStringLiteral("WhichAppAuto")) +
           QStringLiteral("\n\n 2) ") + Localizable::string(QStringLiteral("WhichAppManually"));
}

std::optional<QString> StartingStepView::knowledgeFileName(const QString &link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host(QUrl::FullyDecoded) != u"kb") {
        return std::nullopt;
    }
    // The authority as written: between "//" and the path, query or fragment.
    const qsizetype start = link.indexOf(QStringLiteral("//"));
    if (start < 0) {
        return std::nullopt;
    }
    qsizetype end = start + 2;
    while (end < link.size() && link.at(end) != u'/' && link.at(end) != u'?' &&
           link.at(end) != u'#') {
        ++end;
    }
    QString authority = link.mid(start + 2, end - start - 2);
    // Drops user information and port: "user@kb:80" leaves "kb".
    authority = authority.section(QLatin1Char('@'), -1).section(QLatin1Char(':'), 0, 0);
    // QUrl lower-cases the host, so "//KB/x" passes the first check; compared as written, it is
    // turned down here.
    if (authority != u"kb") {
        return std::nullopt;
    }
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/'))) {
        path.remove(0, 1);
    }
    return path;
}

StartingStepView::LinkResult
StartingStepView::handleLink(const QString &link,
                             const std::function<void(const QString &)> &openKnowledge) {
    const std::optional<QString> name = knowledgeFileName(link);
    if (!name) {
        return LinkResult::systemAction;
    }
    // Without a callback the link still counts as handled, so it does not go on to the other
    // openers.
    if (openKnowledge) {
        openKnowledge(*name);
    }
    return LinkResult::handled;
}
