#include "tiles/tileviewtiming.h"

#include <QDateTime>

double TileViewTiming::currentTime() const {
    if (now) {
        return now();
    }
    // The reference date of signpost times: 2001-01-01 00:00:00 UTC, Unix 978307200.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}
