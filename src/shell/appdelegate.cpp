/*
 * Decides what opens when the program starts, is opened again or gets a later command line. Launch
 * runs in steps: the analytics client and a URL argument first, then checkFirstRun() on the main
 * queue, which may in turn post openLaunchWindow(). The decisions themselves come from
 * StartupDecision; the code here gathers their input and carries out the answer through the
 * TileApp reference, which must outlive this object.
 */
#include "shell/appdelegate.h"

#include "platform/analyticsclient.h"
#include "platform/mainqueue.h"
#include "platform/urlrouter.h"
#include "shell/startupdecision.h"
#include "shell/tileapp.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QSettings>

AppDelegate::AppDelegate(TileApp &app, FirstRunFlag firstRun, QStringList processArguments,
                         QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_firstRun(std::move(firstRun))
    , m_processArguments(std::move(processArguments)) {}

void AppDelegate::applicationDidFinishLaunching() {
    // "NSQuitAlwaysKeepsWindows" needs no registration here: nothing restores windows.
    const QSettings settings;
    AnalyticsClient::shared().start(
        AnalyticsClient::configuration(QProcessEnvironment::systemEnvironment(), settings));

    const QStringList arguments = StartupDecision::launchArguments(m_processArguments);
    // An argument that is not one of the program's own URLs is left alone here; openLaunchWindow()
    // derives the arguments again from the same list.
    if (!arguments.isEmpty() && UrlRouter::isOwnUrl(arguments.constFirst())) {
        m_app.openOutsideUrl(arguments.constFirst());
    }
    MainQueue::post(this, [this] { checkFirstRun(); });
}

void AppDelegate::checkFirstRun() {
    // Without a getter the run counts as a first run.
    const bool firstRun = m_firstRun.get ? m_firstRun.get() : true;
    QStringList titles;
    for (QWidget *window : m_app.windows()) {
        titles.append(window->windowTitle());
    }
    switch (StartupDecision::checkFirstRun(firstRun, titles)) {
    case StartupDecision::FirstRunStep::openOnboarding:
        // The flag is cleared before the window opens, so onboarding counts as shown even if the
        // user closes it halfway.
        if (m_firstRun.set) {
            m_firstRun.set(false);
        }
        m_app.openWindow(QStringLiteral("OnBoarding"));
        return;
    case StartupDecision::FirstRunStep::stop:
        return;
    case StartupDecision::FirstRunStep::scheduleLaunchWindow: {
        MainQueue::post(this, [this] { openLaunchWindow(); });
        return;
    }
    }
}

void AppDelegate::openLaunchWindow() {
    // The opening state is read in this later turn, so it reflects what has happened since
    // checkFirstRun().
    const auto decision = StartupDecision::launchWindow(
        StartupDecision::launchArguments(m_processArguments), m_app.tileWindowOpening());
    switch (decision.kind) {
    case StartupDecision::LaunchWindow::Kind::tileWindowUrl:
        m_app.openUrl(decision.url);
        return;
    case StartupDecision::LaunchWindow::Kind::welcome:
        m_app.openWindow(QStringLiteral("WelcomeWindow"));
        return;
    case StartupDecision::LaunchWindow::Kind::nothing:
        return;
    }
}

void AppDelegate::applicationShouldHandleReopen() {
    if (QWidget *active = QApplication::activeWindow()) {
        TileApp::bringToFront(active);
    } else if (const QList<QWidget *> list = m_app.windows(); !list.isEmpty()) {
        TileApp::bringToFront(list.constLast());
    }
    // Checked on its own rather than as a last branch: if an active window is not in the
    // application's list and that list is empty, the welcome window still opens.
    if (m_app.windows().isEmpty()) {
        m_app.openWindow(QStringLiteral("WelcomeWindow"));
    }
}

void AppDelegate::applicationWillTerminate() {
    m_app.closeWindows(QString(), TileApp::allWindows);
}

void AppDelegate::handleMessage(const QStringList &processArguments) {
    const QStringList arguments = StartupDecision::launchArguments(processArguments);
    if (arguments.isEmpty()) {
        applicationShouldHandleReopen();
        return;
    }
    // Later arguments are ignored. An argument that is not an own URL is turned into a tile window
    // URL, so both forms take the same route.
    const QString &first = arguments.constFirst();
    // Another program's request, however many arrive: the application bounds what they open.
    m_app.openOutsideUrl(UrlRouter::isOwnUrl(first) ? first : UrlRouter::tileWindowUrl(first));
}
