#pragma once

#include "storage/decodingerror.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

/// What a tile window watches: a process name or log-file path with its options. A plain value.
struct LaunchArguments {
    enum class Option { buildDirectory, subsystem };

    QString processName;
    QMap<Option, QString> options;

    /// The stored text of an option ("buildDirectory", "subsystem").
    static QString optionText(Option option);
    /// The option whose stored text is exactly `text`, or none.
    static std::optional<Option> optionFromText(const QString &text);

    QJsonValue encode() const;
    static DecodeResult<LaunchArguments> decode(const QJsonValue &json);

    friend bool operator==(const LaunchArguments &, const LaunchArguments &) = default;
};
