#pragma once

#include <QString>

#include <functional>

class TileApp;

/// Plugs the knowledge window into the application object. Called once by main() on the GUI
/// thread.
namespace KnowledgeSetup {

/// Opens the knowledge base on an article file name; "" is the default article.
using Opener = std::function<void(const QString &fileName)>;

/// Registers the "kb" kind (a `KnowledgeWindow` on the article queued for it) and returns the
/// opener that the menus, the welcome window and the onboarding use.
Opener attach(TileApp &app);

} // namespace KnowledgeSetup
