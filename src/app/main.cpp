#include "engine/capturegroups.h"
#include "knowledgeview/knowledgesetup.h"
#include "platform/diagnostics.h"
#include "platform/mainqueue.h"
#include "platform/sessionbusaddress.h"
#include "platform/singleinstance.h"
#include "platform/updatecontroller.h"
#include "settings/settingswindow.h"
#include "shell/appdelegate.h"
#include "shell/appwindow.h"
#include "shell/menusetup.h"
#include "shell/messageboxalertpresenter.h"
#include "shell/tileapp.h"
#include "storage/alertqueue.h"
#include "storage/diskstored.h"
#include "storage/preferencesmodel.h"
#include "uikit/deferrediconstyle.h"
#include "uikit/palette.h"
#include "welcome/welcomesetup.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QThreadPool>

#include <csignal>
#include <fontconfig/fontconfig.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end quorbel like the Quit command, so tile windows write their pending
// saves and stop their log sources.
void quitOnSignals(QObject *context) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// How long a later launch waits for the running quorbel to confirm its command line. A
// launch that reached a running quorbel never becomes a second one: both would write the same
// settings files.
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 10000;

// The exit status of a launch that reached a running quorbel, or none when nobody listens
// and this launch is to become the running instance.
std::optional<int> handOver(SingleInstance &instance, const QStringList &arguments) {
    switch (instance.handOver(arguments, kConnectMs, kAnswerMs)) {
    case SingleInstance::HandOver::delivered:
        return 0;
    case SingleInstance::HandOver::notResponding:
        Diagnostics::print(QStringLiteral(
            "the running quorbel is not responding; this launch ends without opening anything. "
            "Try again once it responds, or end it first."));
        return 1;
    case SingleInstance::HandOver::noInstance:
        break;
    }
    return std::nullopt;
}

// The first window's menu bar asks the session bus for a desktop-wide menu, and the
// accessibility bridge asks it for the accessibility bus; both wait until the connection is
// made (where no bus runs, until an attempt to start one has failed). Made on a thread of its
// own while the window is built, the connection is ready by then. Started just before the
// window rather than with the application object: an attempt to start a bus forks the
// process, and the main thread then takes a fault on its first write to each page it had.
void connectSessionBusAhead() {
    QThreadPool::globalInstance()->start([] { QDBusConnection::sessionBus(); });
}

// The first text a window lays out waits for fontconfig to read its configuration and font
// caches, then for Qt's list of the installed fonts. The configuration needs no application
// object, so it is read on a thread of its own from before there is one; the list follows
// on the pool once the application exists.
std::jthread readFontConfigurationAhead() {
    return std::jthread([] { FcInit(); });
}

void loadFontListAhead(std::jthread &configuration) {
    // The pool is done before the application object is gone, and so before `configuration`.
    QThreadPool::globalInstance()->start([&configuration] {
        configuration.join();
        QFontDatabase::families();
    });
}

// With QUORBEL_PRINT_WINDOWS set, each window that opens prints the titles of the windows on
// screen to standard error, so a script or the smoke test sees them without a window system.
void printWindowsOnOpening(TileApp &app) {
    if (!qEnvironmentVariableIsSet("QUORBEL_PRINT_WINDOWS")) {
        return;
    }
    QObject::connect(&app, &TileApp::windowOpened, &app, [&app] {
        QJsonArray titles;
        for (const QWidget *window : app.windows()) {
            titles.append(window->windowTitle());
        }
        Diagnostics::printExact("windows: " + QJsonDocument(titles).toJson(QJsonDocument::Compact));
    });
}

} // namespace

int main(int argc, char *argv[]) {
    // Before any thread, as it may change the environment.
    SessionBusAddress::disableWhereUnreachable();
    QStringList processArguments;
    for (int i = 0; i < argc; ++i) {
        processArguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // A later launch hands its command line to the running quorbel and is done.
    SingleInstance instance;
    if (const auto status = handOver(instance, processArguments)) {
        return *status;
    }

    QApplication::setApplicationName(QStringLiteral("quorbel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORBEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quorbel"));
    std::jthread fontConfiguration = readFontConfigurationAhead();
    QApplication app(argc, argv);
    loadFontListAhead(fontConfiguration);
    app.setQuitOnLastWindowClosed(false);
    Palette::applyAppearanceFromEnvironment();
    DeferredIconStyle::install();
    // Another launch may have become the running instance meanwhile. Without a socket of
    // its own and nobody to hand over to, quorbel still runs, alone.
    if (!instance.listen()) {
        if (const auto status = handOver(instance, processArguments)) {
            return *status;
        }
    }
    quitOnSignals(&app);

    PreferencesModel preferences(CaptureGroups::builtIn(), &AlertQueue::shared());
    MessageBoxAlertPresenter alertPresenter;
    AlertQueue::shared().setPresenter(&alertPresenter);

    DiskStored<bool> isFirstRun(QStringLiteral("isFirstRun"), true);
    TileApp tileApp(
        TileApp::Services{[&preferences] { return preferences.general().showOnTop; },
                          [&preferences] { return preferences.general().focusReopenedWindow; },
                          [&preferences](const QString &name) {
                              preferences.addRecent(name);
                          }});
    tileApp.setTileWindowFactory([&preferences](const LaunchArguments &arguments) -> QWidget * {
        return new AppWindow(arguments, &preferences, &AlertQueue::shared());
    });
    UpdateController updater(QStringLiteral(QUORBEL_VERSION));
    updater.start();
    // Each window folder registers its own kinds; the knowledge base's opener goes to the
    // menus, the welcome window and the onboarding.
    const KnowledgeSetup::Opener openKnowledge = KnowledgeSetup::attach(tileApp);
    MenuSetup::Extras extras;
    extras.openKnowledge = openKnowledge;
    MenuSetup::attach(tileApp, &preferences, &updater, extras);
    WelcomeSetup::attach(tileApp, &preferences, openKnowledge);
    SettingsWindow::install(tileApp, &preferences);
    printWindowsOnOpening(tileApp);
    AppDelegate delegate(tileApp,
                         {[&isFirstRun] { return isFirstRun.value(); },
                          [&isFirstRun](bool value) {
                              isFirstRun.setValue(value);
                          }},
                         processArguments);
    QObject::connect(&instance, &SingleInstance::messageReceived, &delegate,
                     &AppDelegate::handleMessage);

    connectSessionBusAhead();
    delegate.applicationDidFinishLaunching();
    // The first window is decided and shown before the event loop starts, as any Qt program
    // shows its first window: the work Qt queued while starting (the accessibility bus, the
    // desktop settings) comes after it instead of before. The decision takes a few turns of
    // the main queue; the bound only keeps an item that keeps posting from holding start-up.
    for (int turn = 0; turn < 16 && MainQueue::runPending(); ++turn) {
    }
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    MainQueue::runPending();
    AlertQueue::shared().setPresenter(nullptr);
    return status;
}
