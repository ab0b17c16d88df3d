/*
 * Registers two window kinds, each with a factory that builds its window on request and hands it
 * the callbacks into the application. The factories keep `preferences` as a plain pointer, so it
 * must outlive them, while the application object is watched through a `QPointer`.
 */
#include "welcome/welcomesetup.h"

#include "shell/tileapp.h"
#include "storage/bundle.h"
#include "welcome/onboardingwindow.h"
#include "welcome/welcomewindow.h"

#include <QPointer>

void WelcomeSetup::attach(TileApp &app, PreferencesModel *preferences,
                          const std::function<void(const QString &fileName)> &openKnowledge) {
    // The factories and the link callback hold this copy and test it when they run, not when they
    // are registered.
    QPointer<TileApp> tileApp(&app);
    app.registerKind({
        .id = QStringLiteral("OnBoarding"),
        .title = OnBoardingWindow::windowTitleText(),
        .registryTitle = OnBoardingWindow::windowTitleText(),
        .size = OnBoardingWindow::contentSize,
        .factory = [tileApp, preferences, openKnowledge]() -> QWidget * {
            auto *window = new OnBoardingWindow(preferences);
            window->setLinks(
                {.openKnowledge = openKnowledge, .openUrl = [tileApp](const QString &url) {
                     // A link followed after the application object is gone does nothing.
                     if (tileApp) {
                         tileApp->openUrl(url);
                     }
                 }});
            return window;
        },
    });
    app.registerKind({
        .id = QStringLiteral("WelcomeWindow"),
        .title = QStringLiteral("Welcome to quorbel"),
        .registryTitle = QStringLiteral("Welcome to quorbel"),
        .size = {WelcomeWindow::contentWidth, WelcomeWindow::contentHeight},
        .factory = [tileApp, preferences, openKnowledge]() -> QWidget * {
            // `applicationServices` takes a reference, so a live object is needed here; without
            // one no window is made.
            if (!tileApp) {
                return nullptr;
            }
            // A fresh configuration per window: the record may have changed since the last
            // one.
            return new WelcomeWindow(preferences,
                                     WelcomeWindow::applicationServices(*tileApp, openKnowledge),
                                     Bundle::main(), WhatsNewSheet::Configuration::application());
        },
    });
}
