#include "welcome/welcomemodel.h"

#include "storage/preferencesmodel.h"

WelcomeModel::WelcomeModel(QObject *parent)
    : QObject(parent) {}

QList<RecentProcess> WelcomeModel::shownProcesses() const {
    return m_recentProcesses.mid(0, shownCount);
}

void WelcomeModel::loadRecents(const PreferencesModel &preferences) {
    static const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    QList<RecentProcess> list;
    for (const RecentItem &item : preferences.recent()) {
        // The date is not shown, so every entry gets the same distant past.
        list.append(RecentProcess{item.name, distantPast});
    }
    m_recentProcesses = std::move(list);
    emit recentProcessesChanged();
}
