#include "storage/launcharguments.h"

#include <QJsonValue>

#include <array>
#include <utility>

namespace {

using Option = LaunchArguments::Option;

constexpr std::array<std::pair<Option, const char *>, 2> optionTexts{{
    {Option::buildDirectory, "buildDirectory"},
    {Option::subsystem, "subsystem"},
}};

} // namespace

QString LaunchArguments::optionText(Option option) {
    for (const auto &[value, text] : optionTexts) {
        if (value == option) {
            return QString::fromLatin1(text);
        }
    }
    return {};
}

std::optional<LaunchArguments::Option> LaunchArguments::optionFromText(const QString &text) {
    for (const auto &[value, name] : optionTexts) {
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

QJsonObject LaunchArguments::toJson() const {
    QJsonObject optionObject;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        optionObject.insert(optionText(it.key()), it.value());
    }
    return QJsonObject{{QStringLiteral("processName"), processName},
                       {QStringLiteral("options"), optionObject}};
}

std::optional<LaunchArguments> LaunchArguments::fromJson(const QJsonObject &object) {
    const QJsonValue name = object.value(QStringLiteral("processName"));
    const QJsonValue optionValue = object.value(QStringLiteral("options"));
    if (!name.isString() || !optionValue.isObject()) {
        return std::nullopt;
    }
    LaunchArguments result;
    result.processName = name.toString();
    const QJsonObject optionObject = optionValue.toObject();
    for (auto it = optionObject.constBegin(); it != optionObject.constEnd(); ++it) {
        const auto option = optionFromText(it.key());
        if (!option || !it.value().isString()) {
            return std::nullopt;
        }
        result.options.insert(*option, it.value().toString());
    }
    return result;
}
