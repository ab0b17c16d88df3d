#pragma once

#include <QString>

#include <functional>

class PreferencesModel;
class TileApp;

/// Plugs the welcome and onboarding windows into the application object. Called once by main()
/// on the GUI thread.
namespace WelcomeSetup {

/// Registers "WelcomeWindow" (a `WelcomeWindow` on `preferences` with the application's
/// services, bundle and what's-new content) and "OnBoarding" (an `OnBoardingWindow` on
/// `preferences`). Both open help articles through `openKnowledge` ("" is the default
/// article).
void attach(TileApp &app, PreferencesModel *preferences,
            const std::function<void(const QString &fileName)> &openKnowledge);

} // namespace WelcomeSetup
