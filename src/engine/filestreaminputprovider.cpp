#include "engine/filestreaminputprovider.h"

FileStreamInputProvider::FileStreamInputProvider(LogInputConfiguration configuration)
    : ProcessInputProvider(std::move(configuration), []() -> LogProcess::LineDecoder {
        return [](std::string_view line, std::string &text) {
            LogProcess::appendText(line, text);
            return true;
        };
    }) {}

QStringList FileStreamInputProvider::arguments(const QString &path) {
    return {QStringLiteral("tail"), QStringLiteral("-F"), path};
}
