/*
 * Keeps each button's title and action as one pair, so the button's position finds both.
 */
#include "storage/alert.h"

Alert::Alert(QString title, QString message, Handlers handlers)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_handlers(std::move(handlers)) {}

QStringList Alert::buttonTitles() const {
    QStringList titles;
    for (const auto &entry : m_handlers) {
        titles << entry.first;
    }
    return titles;
}

void Alert::runAction(int button) const {
    // With two handlers, button 2 is under the maximum but fails the size check, so at() stays in
    // range.
    if (button < 0 || button >= maximumActionButtons || button >= m_handlers.size()) {
        return;
    }
    if (const Handler &action = m_handlers.at(button).second) {
        action();
    }
}
