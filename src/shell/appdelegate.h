#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class TileApp;

/// The application's reactions to launch, re-opening and termination, and the first-window
/// decision. One per run, owned by main(); GUI thread.
class AppDelegate final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    /// The stored flag "isFirstRun" (default true).
    struct FirstRunFlag {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };

    AppDelegate(TileApp &app, FirstRunFlag firstRun, QStringList processArguments,
                QObject *parent = nullptr);

    /// Starts the analytics client and, on a later turn of the main queue, decides the first
    /// window. A URL on the command line (the desktop's scheme handler) is routed at once.
    void applicationDidFinishLaunching();
    void checkFirstRun();
    void openLaunchWindow();
    /// A later launch without arguments, or the user re-opening quorbel: the active window
    /// comes forward; with no window at all the welcome window opens.
    void applicationShouldHandleReopen();
    /// Closes every window on the main queue; each tile window stops its log source and
    /// writes its pending save as it goes.
    void applicationWillTerminate();
    /// The full command line of a later launch, handed over by the single-instance channel.
    void handleMessage(const QStringList &processArguments);

private:
    TileApp &m_app;
    FirstRunFlag m_firstRun;
    QStringList m_processArguments;
};
