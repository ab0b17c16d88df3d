#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

/// One modal alert: its title, its message and its buttons in order (left to right), each with
/// the action it runs. A plain value, built and used on the GUI thread.
class Alert final {
public:
    using Handler = std::function<void()>;
    using Handlers = QList<QPair<QString, Handler>>;

    /// Only the first three buttons run an action.
    static constexpr int maximumActionButtons = 3;

    Alert(QString title, QString message, Handlers handlers);

    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    const Handlers &handlers() const { return m_handlers; }
    QStringList buttonTitles() const;

    /// Runs the action of the pressed button (0 the first); nothing for a button beyond the
    /// third, for one the alert does not have, or for an empty action.
    void runAction(int button) const;

private:
    QString m_title;
    QString m_message;
    Handlers m_handlers;
};
