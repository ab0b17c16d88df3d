#pragma once

#include <QString>

#include <optional>

/// Opens the knowledge base on the article `fileName` (none: the default article), switching
/// an open knowledge window instead of opening a second one. GUI thread.
void openKnowledge(const std::optional<QString> &fileName = std::nullopt);
