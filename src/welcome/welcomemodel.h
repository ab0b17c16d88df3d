#pragma once

#include "welcome/recentprocess.h"

#include <QList>
#include <QObject>

class PreferencesModel;

/// The recent list behind one welcome window, filled from the stored recent items each time
/// the window comes on screen. Owned by its window; GUI thread.
class WelcomeModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeModel)

public:
    /// How many of the recent items the window offers.
    static constexpr int shownCount = 3;

    explicit WelcomeModel(QObject *parent = nullptr);

    const QList<RecentProcess> &recentProcesses() const { return m_recentProcesses; }
    /// The entries that get a row: the first `shownCount`, newest first.
    QList<RecentProcess> shownProcesses() const;

    /// Replaces the list with the stored recent items, newest first, files and processes alike.
    void loadRecents(const PreferencesModel &preferences);

signals:
    /// The list was assigned (as a whole, once per load).
    void recentProcessesChanged();

private:
    QList<RecentProcess> m_recentProcesses;
};
