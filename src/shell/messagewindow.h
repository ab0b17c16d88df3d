#pragma once

#include "shell/appmessage.h"

#include <QWidget>

#include <optional>

class QLabel;

/// The message window's content: the text of the `AppMessage` handed to it, or "No message".
/// Made by the window kind "MessageWindow"; GUI thread.
class MessageWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageWindow)

public:
    static constexpr int contentWidth = 300;
    static constexpr int contentHeight = 200;

    explicit MessageWindow(QWidget *parent = nullptr);

    /// Shows the message's text verbatim, or "No message" without one.
    void setMessage(const std::optional<AppMessage> &message);
    QString shownText() const;

private:
    QLabel *m_label;
};
