#pragma once

/// What a tile's caption shows: its update caption, its heading, or its rate of updates.
/// Never stored. The caption view cycles it; the engine imposes one through
/// `TileModel::externallySetKind`.
enum class HeadlineKind { updates, headlineText, rate };
