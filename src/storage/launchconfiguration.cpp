/*
 * Decides what a tile window watches, either from an explicit argument list or from the build
 * variables of a development run. The short overload supplies the program's own arguments and
 * environment; the long one makes the decision and leaves the options to parseOptions. A non-empty
 * list wins outright, so the environment can never add to it.
 */
#include "storage/launchconfiguration.h"

#include <QCoreApplication>

std::optional<LaunchArguments>
LaunchConfiguration::parse(const std::optional<QStringList> &arguments) {
    return parse(arguments, QCoreApplication::arguments(),
                 QProcessEnvironment::systemEnvironment());
}

std::optional<LaunchArguments>
LaunchConfiguration::parse(const std::optional<QStringList> &arguments,
                           const QStringList &processArguments,
                           const QProcessEnvironment &environment) {
    if (arguments && !arguments->isEmpty()) {
        return LaunchArguments{arguments->constFirst(), parseOptions(*arguments)};
    }
    if (processArguments.isEmpty() ||
        !processArguments.constFirst().contains(QLatin1String("DerivedData"))) {
        return std::nullopt;
    }
    const QString buildDir = QStringLiteral("TARGET_BUILD_DIR");
    const QString targetName = QStringLiteral("TARGET_NAME");
    if (environment.isEmpty() || !environment.contains(buildDir) ||
        !environment.contains(targetName)) {
        return std::nullopt;
    }
    LaunchArguments result;
    result.processName = environment.value(targetName);
    result.options.insert(LaunchArguments::Option::buildDirectory, environment.value(buildDir));
    return result;
}

QMap<LaunchArguments::Option, QString>
LaunchConfiguration::parseOptions(const QStringList &arguments) {
    QMap<LaunchArguments::Option, QString> options;
    const qsizetype count = arguments.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QString &item = arguments.at(i);
        // The bound makes sure a value follows: in {"app", "--subsystem", "net",
        // "--buildDirectory"} the pair is stored and the last item ignored.
        if (item.startsWith(QLatin1String("--")) && i + 1 < count) {
            if (const auto option = LaunchArguments::optionFromText(item.mid(2))) {
                options.insert(*option, arguments.at(i + 1));
                // Skips the value, so one that looks like an option is not read as one.
                ++i;
            }
        }
    }
    return options;
}
