#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QStringList>

#include <optional>

/// The argument of a tile window: element 0 is the process name or log-file path, further
/// elements are "--option value" pairs. Queued in `Arguments` before the window opens.
struct TilesArguments {
    static constexpr const char *typeName = "TilesArguments";

    QStringList arguments;

    QJsonObject toJson() const;
    static std::optional<TilesArguments> fromJson(const QJsonObject &object);

    friend bool operator==(const TilesArguments &, const TilesArguments &) = default;
};

size_t qHash(const TilesArguments &value, size_t seed = 0);
