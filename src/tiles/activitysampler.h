#pragma once

#include <QList>
#include <QUuid>

/// One sample of the activity graph: updates counted in one sampling interval.
struct IntPoint {
    QUuid id = QUuid::createUuid();
    qint64 value = 0;
};

/// One bar of the activity graph: its height in points.
struct ValuePoint {
    QUuid id = QUuid::createUuid();
    double value = 0;
};

/// The sampling behind the activity tile: the last 20 per-interval update counts of a tile and
/// the bars drawn for them (the largest 30 points high). A plain value kept by the activity
/// view; GUI thread.
class ActivitySampler final {
public:
    static constexpr int sampleCount = 20;
    static constexpr double maximumBarHeight = 30;

    ActivitySampler();

    /// Takes one sample from the tile's update count now.
    void tick(qint64 updatesCount);
    /// Zeroes the samples and the count of the last tick; the bars stay until the next tick.
    void reset();

    const QList<IntPoint> &displayData() const { return m_displayData; }
    const QList<ValuePoint> &displayHeights() const { return m_displayHeights; }
    double max() const { return m_max; }
    qint64 lastCount() const { return m_lastCount; }

private:
    QList<IntPoint> m_displayData;
    QList<ValuePoint> m_displayHeights;
    double m_max = 0;
    qint64 m_lastCount = 0;
};
