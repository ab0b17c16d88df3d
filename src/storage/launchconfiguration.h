#pragma once

#include "storage/launcharguments.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <optional>

/// Turns a tile window's argument list into `LaunchArguments`. Stateless; any thread.
class LaunchConfiguration final {
public:
    LaunchConfiguration() = delete;

    /// The first element is the process name; "--option value" pairs anywhere in the list set
    /// options. Without a list (or with an empty one) a development build fallback applies: a
    /// program path containing "DerivedData" and both TARGET_BUILD_DIR and TARGET_NAME set.
    static std::optional<LaunchArguments> parse(const std::optional<QStringList> &arguments);
    /// The same with the program's own arguments and environment given, for tests.
    static std::optional<LaunchArguments> parse(const std::optional<QStringList> &arguments,
                                                const QStringList &processArguments,
                                                const QProcessEnvironment &environment);
    static QMap<LaunchArguments::Option, QString> parseOptions(const QStringList &arguments);
};
