#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <limits>

/// One bar of a chart: the value of its slot and the height and offset computed for it.
struct ChartPoint {
    QUuid id = QUuid::createUuid();
    /// +infinity marks a slot that has not received a value yet.
    double value = std::numeric_limits<double>::infinity();
    double height = 0;
    double offset = 0;
};

/// The bars and scale labels of one chart tile: a fixed number of value slots, oldest first,
/// turned into bar heights (at most 50 points) and offsets on every new value. Owned by the
/// chart view that feeds it; GUI thread only.
class ChartModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartModel)
    Q_PROPERTY(QString displayMin READ displayMin NOTIFY displayMinChanged)
    Q_PROPERTY(QString displayMid READ displayMid NOTIFY displayMidChanged)
    Q_PROPERTY(QString displayMax READ displayMax NOTIFY displayMaxChanged)
    Q_PROPERTY(double chartOffsetY READ chartOffsetY NOTIFY chartOffsetYChanged)

public:
    static constexpr int defaultCount = 20;
    /// The most slots a chart keeps; a stored bar count above it is read as this many.
    static constexpr int maximumCount = 1000;
    /// The height of the bar area in points.
    static constexpr double barAreaHeight = 50;

    explicit ChartModel(QObject *parent = nullptr);

    int count() const { return m_count; }
    /// Sets the wanted number of slots, kept within 1 … `maximumCount`; takes effect with
    /// `reset` or `resize`.
    void setCount(qint64 count);

    const QList<ChartPoint> &displayData() const { return m_displayData; }
    QString displayMin() const { return m_displayMin; }
    QString displayMid() const { return m_displayMid; }
    QString displayMax() const { return m_displayMax; }
    double chartOffsetY() const { return m_chartOffsetY; }

    /// Replaces the slots with `count` empty ones; labels and offset stay.
    void reset();
    /// Adds empty slots at the oldest end or drops the oldest until there are `count`.
    void resize();
    /// Shifts the history by one, stores `value` as the newest and recomputes everything.
    void add(double value);

signals:
    void displayDataChanged();
    void displayMinChanged(const QString &text);
    void displayMidChanged(const QString &text);
    void displayMaxChanged(const QString &text);
    void chartOffsetYChanged(double offset);

private:
    int m_count = defaultCount;
    QList<ChartPoint> m_displayData;
    QString m_displayMin;
    QString m_displayMid;
    QString m_displayMax;
    double m_chartOffsetY = 0;
};
