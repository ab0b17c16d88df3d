#pragma once

#include <QString>

#include <optional>

class TileApp;

/// Opens the knowledge base of `app` on the article `fileName` (none: the default article),
/// switching an open knowledge window instead of opening a second one. GUI thread.
void openKnowledge(TileApp &app, const std::optional<QString> &fileName = std::nullopt);
