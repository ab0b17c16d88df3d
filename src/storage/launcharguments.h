#pragma once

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

    QJsonObject toJson() const;
    static std::optional<LaunchArguments> fromJson(const QJsonObject &object);

    friend bool operator==(const LaunchArguments &, const LaunchArguments &) = default;
};
