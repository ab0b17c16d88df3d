/*
 * Shows one message centred in a fixed-size widget; the label is the only store of the text, so
 * shownText() reads back what setMessage() last put there.
 */
#include "shell/messagewindow.h"

#include "storage/localizable.h"

#include <QLabel>
#include <QVBoxLayout>

MessageWindow::MessageWindow(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this)) {
    setObjectName(u"MessageWindow"_qs);
    setFixedSize(contentWidth, contentHeight);
    // Keeps a message that contains mark-up, such as "<b>", from being rendered as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    setMessage(std::nullopt);
}

void MessageWindow::setMessage(const std::optional<AppMessage> &message) {
    m_label->setText(message ? message->text : Localizable::string(u"No message"_qs));
}

QString MessageWindow::shownText() const {
    return m_label->text();
}
