#include "settings/appsselection.h"

void AppsSelection::appear(const QString &currentApp, const QHash<QString, AppSettings> &stored) {
    if (!currentApp.isNull() && stored.contains(currentApp)) {
        m_names = {currentApp};
    }
}

void AppsSelection::prune(const QHash<QString, AppSettings> &stored) {
    m_names.removeIf([&stored](const QString &name) { return !stored.contains(name); });
}

bool AppsSelection::take(const std::optional<QString> &request) {
    if (!request) {
        return false;
    }
    m_names = {*request};
    return true;
}

qsizetype AppsSelection::boundIndex(const QList<AppSettings> &apps) const {
    if (m_names.size() != 1) {
        return -1;
    }
    const QString &name = *m_names.cbegin();
    for (qsizetype i = 0; i < apps.size(); ++i) {
        if (apps.at(i).processName == name) {
            return i;
        }
    }
    return -1;
}
