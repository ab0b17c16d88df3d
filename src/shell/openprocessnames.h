#pragma once

#include <QSet>
#include <QString>

/// The names whose tile window is on screen. GUI thread only; one set per run.
class OpenProcessNames final {
public:
    OpenProcessNames() = delete;

    static bool contains(const QString &name);
    static void insert(const QString &name);
    static void remove(const QString &name);
    static QSet<QString> names();
    static void clear();

    /// "[" every name quoted and escaped, joined by ", " "]" — e.g. ["a", "b"]; the set's
    /// order. An empty set gives "[]".
    static QString line(const QSet<QString> &names);
    /// Writes `line(names())` and a newline to standard output.
    static void print();
};
