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
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const Argument &entry) { return entry.id == id; });
        if (it == list.end()) {
            return std::nullopt;
        }
        std::any value = std::move(it->argument);
        list.erase(it);
        return value;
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
