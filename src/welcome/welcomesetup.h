#pragma once

class PreferencesModel;
class TileApp;

/// Plugs the welcome window into the application object. Called once by main() on the GUI
/// thread.
namespace WelcomeSetup {

/// Makes "WelcomeWindow" open a `WelcomeWindow` on `preferences` with the application's
/// services, bundle and what's-new content.
void attach(TileApp &app, PreferencesModel *preferences);

} // namespace WelcomeSetup
