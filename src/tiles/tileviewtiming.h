#pragma once

#include <functional>

/// The intervals and clock of the tile views, injectable so tests and the gallery run fast:
/// the redraw limit (0.2 s), the one-second ticks of the activity graph, the caption's rate and
/// the interval timer, and the interval timer's clock (seconds since 1 January 2001).
struct TileViewTiming {
    int limitMs = 200;
    int tickMs = 1000;
    /// Empty: the wall clock.
    std::function<double()> now;

    /// Seconds since 1 January 2001 00:00:00 UTC from `now`, or the wall clock.
    double currentTime() const;
};
