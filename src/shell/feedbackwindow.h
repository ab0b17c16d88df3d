#pragma once

#include "platform/webpages.h"
#include "uikit/urlopener.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

/// The "Send feedback" window's content: an invitation to start a discussion on the
/// community-support page or to write to the support address. Made by the window kind
/// "FeedbackWindow"; GUI thread.
class FeedbackWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackWindow)

public:
    using PageAddress = std::function<QString(WebPages::Page page)>;

    static constexpr int contentWidth = 500;
    static constexpr int contentHeight = 300;

    /// `pageAddress` defaults to the settings.
    explicit FeedbackWindow(UrlOpener openUrl = {}, PageAddress pageAddress = {},
                            QWidget *parent = nullptr);

    /// The window title, which is not translated.
    static QString title() { return QStringLiteral("Send feedback"); }

    QPushButton *communityButton() const { return m_community; }
    QPushButton *mailButton() const { return m_mail; }

    /// Opens the community-support page or the mail link; nothing when the address forms no URL.
    void open(WebPages::Page page);

private:
    UrlOpener m_openUrl;
    PageAddress m_pageAddress;
    QPushButton *m_community;
    QPushButton *m_mail;
};
