#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// The executable names of the running processes and the New App picker's suggestions drawn from
/// them. Stateless; used on the GUI thread. The process list comes from an injectable source.
class RunningApps final {
public:
    /// Gives the executable file names of the running processes, in any order, duplicates kept.
    using Source = std::function<QStringList()>;

    /// A source that reads `procRoot`/<pid>/exe for every numeric entry. Processes whose
    /// executable cannot be read (kernel threads, other users' processes) are skipped.
    static Source procSource(const QString &procRoot = QStringLiteral("/proc"));
    /// The names of `source`, sorted ascending by case-sensitive code-point order after
    /// canonical normalisation.
    static QStringList load(const Source &source);
    /// At most four names of `runningApps` (kept in their stored order) whose lower-case form
    /// begins with the lower-case `typed`, then sorted stably by their lower-case forms.
    /// Empty when `typed` is empty.
    static QStringList suggestions(const QStringList &runningApps, const QString &typed);

    static constexpr qsizetype maximumSuggestions = 4;

    RunningApps() = delete;
};
