#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;

/// The step that tells how to have quorbel watch an app (automatically or by hand); its
/// "vexmoor://kb/…" links open help articles in the knowledge window. Made and owned by the
/// onboarding window's step switch; GUI thread.
class StartingStepView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartingStepView)

public:
    enum class LinkResult { handled, systemAction };

    explicit StartingStepView(const QString &intro, QWidget *parent = nullptr);

    /// A followed link: one with the host "kb" opens the knowledge window on the article named
    /// by its path; any other is left to the system.
    static LinkResult handleLink(const QString &link);
    /// The article file name a "kb" link names (its path without the first "/"), or none
    /// when the link is not for the knowledge window. The host is compared as written, since
    /// a parsed URL folds it to lower case.
    static std::optional<QString> knowledgeFileName(const QString &link);
    /// The instructions before their mark-up is rendered.
    static QString instructionsText();

    QLabel *instructions() const { return m_instructions; }

private:
    QLabel *m_instructions;
};
