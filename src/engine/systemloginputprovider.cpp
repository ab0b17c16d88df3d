#include "engine/systemloginputprovider.h"

#include "engine/logrecorddecoder.h"

#include <memory>

SystemLogInputProvider::SystemLogInputProvider(const LogInputConfiguration &configuration)
    : ProcessInputProvider(configuration, [configuration]() -> LogProcess::LineDecoder {
        auto decoder = std::make_shared<LogRecordDecoder>(configuration);
        // The reader hands over lines with the splitter's padding after them, so the parser
        // reads them in place.
        return [decoder](std::string_view line, std::string &text) {
            return decoder->appendText(line, text, LogRecordDecoder::Padding::Available);
        };
    }) {}

QString SystemLogInputProvider::predicate(const QString &subsystem) {
    QString escaped;
    escaped.reserve(subsystem.size() + 8);
    for (const QChar c : subsystem) {
        // A backslash is escaped too, so no subsystem (one may come from a URL) can end the
        // quoted text early or change the predicate.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    return QStringLiteral("'subsystem == \"") + escaped + QStringLiteral("\"'");
}

QStringList SystemLogInputProvider::arguments(const LogInputConfiguration &configuration,
                                              bool enableSignpostData) {
    QStringList list{QStringLiteral("log"), QStringLiteral("stream"), QStringLiteral("--info"),
                     QStringLiteral("--debug")};
    if (enableSignpostData) {
        list << QStringLiteral("--signpost");
    }
    QString name = configuration.appName;
    name.replace(QLatin1Char(' '), QStringLiteral("\\ "));
    list << QStringLiteral("--process") << name << QStringLiteral("--style")
         << QStringLiteral("ndjson") << QStringLiteral("--source")
         << QStringLiteral("--no-backtrace");
    if (configuration.subsystem) {
        list << QStringLiteral("--predicate") << predicate(*configuration.subsystem);
    }
    return list;
}

void SystemLogInputProvider::run() {
    if (process().isRunning()) {
        return;
    }
    process().run(
        arguments(configuration(), configuration().currentPreferences().enableSignpostData));
}
