#pragma once

#include <QString>

#include <functional>
#include <optional>

class AppMenus;
class PreferencesModel;
class TileApp;
class UpdateController;

/// Plugs the menus, the New App picker and the feedback and message windows into the
/// application object. Called once by main() on the GUI thread.
namespace MenuSetup {

/// What the application object does not offer itself; each may be left empty.
struct Extras {
    /// Opens the knowledge base on an article ("" = the default one), switching an open
    /// knowledge window; default: a new "kb" window on its default article.
    std::function<void(const QString &fileName)> openKnowledge;
    /// The log-file open panel; default: `LogFilePicker::selectFile`.
    std::function<std::optional<QString>()> selectFile;
};

/// Makes the one `AppMenus` of the run (owned by `app`), installs it on the menu bar of
/// every new main window, follows the recent list of `preferences`, and registers the shell's
/// own window kinds "process", "FeedbackWindow" and "MessageWindow".
AppMenus *attach(TileApp &app, PreferencesModel *preferences, UpdateController *updater,
                 const Extras &extras = {});

} // namespace MenuSetup
