#include "welcome/welcomesetup.h"

#include "shell/tileapp.h"
#include "storage/bundle.h"
#include "welcome/welcomewindow.h"

#include <QPointer>

void WelcomeSetup::attach(TileApp &app, PreferencesModel *preferences) {
    QPointer<TileApp> tileApp(&app);
    app.setWindowFactory(QStringLiteral("WelcomeWindow"), [tileApp, preferences]() -> QWidget * {
        if (!tileApp) {
            return nullptr;
        }
        // A fresh configuration per window: the record may have changed since the last one.
        return new WelcomeWindow(preferences, WelcomeWindow::applicationServices(*tileApp),
                                 Bundle::main(), WhatsNewSheet::Configuration::application());
    });
}
