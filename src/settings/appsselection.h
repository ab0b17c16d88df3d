#pragma once

#include "storage/appsettings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

/// What the Apps tab has selected: a set of process names of its own, which may hold names
/// that are not (or no longer) stored, and the rules that change it. Plain value, no widgets;
/// GUI thread, like the tab that owns it.
class AppsSelection final {
public:
    const QSet<QString> &names() const { return m_names; }
    /// Replaces the selection (the user's pick in the list).
    void set(const QSet<QString> &names) { m_names = names; }

    /// The tab is shown: the app of the newest tile window (`currentApp`, null when there is
    /// none or it has no name) becomes the one selected name when it has a stored entry;
    /// otherwise the selection stays as it is.
    void appear(const QString &currentApp, const QHash<QString, AppSettings> &stored);
    /// Drops every name that has no stored entry; stored names stay selected.
    void prune(const QHash<QString, AppSettings> &stored);
    /// A request from elsewhere: a name (stored or not) becomes the one selected name, and true
    /// says the request is taken and must be cleared; none does nothing and returns false.
    bool take(const std::optional<QString> &request);

    /// The position in `apps` of the first entry with the one selected name, which the per-app
    /// pane is bound to; -1 when the selection is not exactly one name or that name is not
    /// stored.
    qsizetype boundIndex(const QList<AppSettings> &apps) const;

private:
    QSet<QString> m_names;
};
