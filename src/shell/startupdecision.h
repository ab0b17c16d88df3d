#pragma once

#include <QString>
#include <QStringList>

/// The decision which window comes first at start-up, as plain logic. Stateless.
class StartupDecision final {
public:
    StartupDecision() = delete;

    /// The process arguments without the program path and without every argument beginning
    /// "-NSDocument" together with the one after it.
    static QStringList launchArguments(const QStringList &processArguments);

    enum class FirstRunStep {
        openOnboarding,      ///< first run: store false and open the onboarding, nothing else
        stop,                ///< a tile window is already on screen
        scheduleLaunchWindow ///< go on with `launchWindow` on a later turn of the main queue
    };
    static FirstRunStep checkFirstRun(bool isFirstRun, const QStringList &windowTitles);

    struct LaunchWindow {
        enum class Kind { tileWindowUrl, welcome, nothing };
        Kind kind = Kind::nothing;
        QString url; ///< for tileWindowUrl
    };
    /// A name on the command line opens its tile window through its URL; without one, or
    /// with one of our URLs (routed already), the welcome window opens unless a tile window
    /// is on its way.
    static LaunchWindow launchWindow(const QStringList &launchArguments, bool tileWindowOpening);
};
