#pragma once

#include "uikit/urlopener.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

/// The step that tells how to have quorbel watch an app (automatically or by hand); its
/// "vexmoor://kb/…" links open help articles in the knowledge window, its other "vexmoor"
/// links go to the application, through the links the onboarding's set-up hands over. Made
/// and owned by the onboarding window's step switch; GUI thread.
class StartingStepView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartingStepView)

public:
    enum class LinkResult { handled, systemAction };

    /// Where the step's links go; each may be empty, and then such a link does nothing.
    struct Links {
        /// Opens the knowledge base on an article file name ("" is the default article).
        std::function<void(const QString &fileName)> openKnowledge;
        /// Routes one of our own "vexmoor" URLs in the application.
        std::function<void(const QString &url)> openUrl;
        /// Hands any other link outside quorbel; default: the desktop's handler.
        UrlOpener openPage;
    };

    explicit StartingStepView(const QString &intro, QWidget *parent = nullptr);
    StartingStepView(const QString &intro, Links links, QWidget *parent = nullptr);

    /// A followed link: one with the host "kb" opens the knowledge window on the article named
    /// by its path (through `openKnowledge`); any other is left to the system.
    static LinkResult handleLink(const QString &link,
                                 const std::function<void(const QString &)> &openKnowledge);
    /// The article file name a "kb" link names (its path without the first "/"), or none
    /// when the link is not for the knowledge window. The host is compared as written, since
    /// a parsed URL folds it to lower case.
    static std::optional<QString> knowledgeFileName(const QString &link);
    /// The instructions before their mark-up is rendered.
    static QString instructionsText();

    QLabel *instructions() const { return m_instructions; }

private:
    Links m_links;
    QLabel *m_instructions;
};
