#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

/// The "Recent" submenu of a File menu: one item per recent name, newest first (at most the ten
/// the list keeps), a divider and "Clear Menu"; absent while the list is empty. Rebuilt whenever
/// the File menu opens or `rebuild` is called. Owned by its File menu; GUI thread.
class RecentList final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentList)

public:
    struct Hooks {
        std::function<QStringList()> names;
        std::function<void(const QString &name)> openRecent;
        std::function<void()> clear;
    };

    /// Appends the submenu to `fileMenu`.
    RecentList(QMenu *fileMenu, Hooks hooks);

    /// The submenu's entry in the File menu (hidden while the list is empty).
    QAction *menuAction() const;
    QMenu *menu() const { return m_menu; }
    void rebuild();

private:
    QMenu *m_menu;
    Hooks m_hooks;
};
