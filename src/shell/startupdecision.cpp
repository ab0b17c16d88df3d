#include "shell/startupdecision.h"

#include "platform/urlrouter.h"

QStringList StartupDecision::launchArguments(const QStringList &processArguments) {
    QStringList result;
    for (qsizetype i = 1; i < processArguments.size(); ++i) {
        if (processArguments.at(i).startsWith(QLatin1String("-NSDocument"))) {
            ++i;
            continue;
        }
        // A name holding a NUL would reach the log helper cut short; argv cannot carry one,
        // but a handed-over command line can.
        if (processArguments.at(i).contains(QChar(u'\0'))) {
            continue;
        }
        result.append(processArguments.at(i));
    }
    return result;
}

StartupDecision::FirstRunStep StartupDecision::checkFirstRun(bool isFirstRun,
                                                             const QStringList &windowTitles) {
    if (isFirstRun) {
        return FirstRunStep::openOnboarding;
    }
    for (const QString &title : windowTitles) {
        if (title.startsWith(QLatin1String("Tile:"))) {
            return FirstRunStep::stop;
        }
    }
    return FirstRunStep::scheduleLaunchWindow;
}

StartupDecision::LaunchWindow StartupDecision::launchWindow(const QStringList &launchArguments,
                                                            bool tileWindowOpening) {
    if (!launchArguments.isEmpty()) {
        const QString &first = launchArguments.constFirst();
        // A URL given on the command line (the desktop's scheme handler) was routed already;
        // when it asked for no tile window (ignored, undecodable, another window), the launch
        // still shows the welcome window, as one without arguments does.
        if (!UrlRouter::isOwnUrl(first)) {
            return {LaunchWindow::Kind::tileWindowUrl, UrlRouter::tileWindowUrl(first)};
        }
    }
    if (tileWindowOpening) {
        return {};
    }
    return {LaunchWindow::Kind::welcome, {}};
}
