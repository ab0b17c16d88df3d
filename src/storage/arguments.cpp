/*
 * Holds one process-wide list of tagged values: adding appends, taking searches from the front,
 * and each operation runs whole inside sync().
 */
#include "storage/arguments.h"

#include <algorithm>

Synchronized<QList<Arguments::Argument>> &Arguments::pending() {
    static Synchronized<QList<Argument>> queue;
    return queue;
}

void Arguments::addAny(const QString &id, std::any value) {
    pending().sync([&](QList<Argument> &list) { list.append(Argument{id, std::move(value)}); });
}

std::optional<std::any> Arguments::takeAny(const QString &id) {
    return pending().sync([&](QList<Argument> &list) -> std::optional<std::any> {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].id == id) {
                // The value is moved out before removeAt destroys its entry. With A1, B1, A2
                // queued, taking A returns A1 and leaves B1, A2.
                std::any value = std::move(list[i].argument);
                list.removeAt(i);
                return value;
            }
        }
        return std::nullopt;
    });
}

qsizetype Arguments::count(const QString &id) {
    return pending().sync([&](QList<Argument> &list) {
        return std::count_if(list.cbegin(), list.cend(),
                             [&](const Argument &entry) { return entry.id == id; });
    });
}

void Arguments::clear() {
    pending().sync([](QList<Argument> &list) { list.clear(); });
}
