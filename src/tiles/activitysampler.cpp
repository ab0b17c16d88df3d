/*
 * Turns a running count into a sliding window of per-interval differences and scales the bars to
 * the window's largest one, so older bars grow again once a peak has left the window.
 */
#include "tiles/activitysampler.h"

#include <algorithm>

ActivitySampler::ActivitySampler()
    : m_displayData(sampleCount)
    , m_displayHeights(sampleCount) {}

void ActivitySampler::tick(qint64 updatesCount) {
    for (int i = 1; i < sampleCount; ++i) {
        m_displayData[i - 1].value = m_displayData[i].value;
    }
    // A count that fell (the tile was reset) yields an empty sample, never a negative one.
    const qint64 delta = updatesCount - m_lastCount;
    m_displayData[sampleCount - 1].value = delta > 0 ? delta : 0;

    qint64 largest = 0;
    for (const IntPoint &sample : std::as_const(m_displayData)) {
        largest = std::max(largest, sample.value);
    }
    m_max = double(largest);

    QList<ValuePoint> heights;
    heights.reserve(sampleCount);
    for (const IntPoint &sample : std::as_const(m_displayData)) {
        ValuePoint bar;
        // Samples 3, 6 and 12 give bars of 7.5, 15 and 30; an all-zero window has no maximum to
        // divide by and gives flat bars.
        bar.value = m_max > 0 ? double(sample.value) / m_max * maximumBarHeight : 0;
        heights.append(bar);
    }
    m_displayHeights = heights;
    m_lastCount = updatesCount;
}

void ActivitySampler::reset() {
    for (IntPoint &sample : m_displayData) {
        sample.value = 0;
    }
    // Otherwise a count that restarts at 0 and reaches 4 would be compared with the old total and
    // lost.
    m_lastCount = 0;
}
