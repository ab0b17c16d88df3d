#pragma once

#include "storage/decodingerror.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QStringList>

/// The argument of a tile window: element 0 is the process name or log-file path, further
/// elements are "--option value" pairs. Queued in `Arguments` before the window opens.
struct TilesArguments {
    static constexpr const char *typeName = "TilesArguments";

    QStringList arguments;

    QJsonValue encode() const;
    static DecodeResult<TilesArguments> decode(const QJsonValue &json);

    friend bool operator==(const TilesArguments &, const TilesArguments &) = default;
};

size_t qHash(const TilesArguments &value, size_t seed = 0);
