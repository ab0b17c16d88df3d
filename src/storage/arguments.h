#pragma once

#include "storage/synchronized.h"

#include <QList>
#include <QString>

#include <any>
#include <optional>

/// The app-wide queue of values handed to windows about to open, oldest first, keyed by the
/// name of the receiving type. Any thread; each access takes the queue's own lock once.
///
/// An argument type names itself with `static constexpr const char *typeName`, so that the
/// queueing and the taking side compute the same key (e.g. "TilesArguments").
class Arguments final {
public:
    struct Argument {
        QString id;
        std::any argument;
    };

    Arguments() = delete;

    template <typename T>
    static void add(T value) {
        addAny(QString::fromLatin1(T::typeName), std::any(std::move(value)));
    }

    /// Removes and returns the oldest value queued for T, or none (other types stay queued).
    template <typename T>
    static std::optional<T> take() {
        std::optional<std::any> found = takeAny(QString::fromLatin1(T::typeName));
        if (!found) {
            return std::nullopt;
        }
        if (T *value = std::any_cast<T>(&*found)) {
            return std::move(*value);
        }
        return std::nullopt;
    }

    static void addAny(const QString &id, std::any value);
    static std::optional<std::any> takeAny(const QString &id);
    /// How many values wait for `id`.
    static qsizetype count(const QString &id);
    /// Drops every waiting value; for tests.
    static void clear();

    static Synchronized<QList<Argument>> &pending();
};
