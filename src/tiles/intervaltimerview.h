#pragma once

#include "tiles/cachedtext.h"
#include "tiles/intervaltimerstate.h"
#include "tiles/tilecontentview.h"

#include <QTimer>

class JumpEffect;
class LatestValueLimiter;

/// The content of an interval timer tile: the running (or last) signpost interval as minutes
/// and seconds, counted up once a second between a "begin-" and an "end-" value, and the sum of
/// the ended intervals once more than one was seen; it writes the tile's caption (the number of
/// intervals). Owned by the tile frame; GUI thread.
class IntervalTimerView final : public TileContentView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntervalTimerView)

public:
    static constexpr qreal jumpHeight = 5;
    /// The shortest time between two redraws: one frame of a 60 Hz screen.
    static constexpr int frameIntervalMs = 16;

    explicit IntervalTimerView(TileModel *model, QWidget *parent = nullptr,
                               const TileViewTiming &timing = {});

    const IntervalTimerState &state() const { return m_state; }
    bool isClockRunning() const { return m_clock.isActive(); }
    bool showsPlaceholder() const;
    bool showsSum() const { return m_state.repetitions() > 1; }
    const JumpEffect *jump() const { return m_jump; }

    void receive(const QString &value);
    /// One clock tick at the given time (seconds since 1 January 2001).
    void tick(double now);
    void reset();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateHeadline();
    void setTimer();
    void redraw();
    void hop();

    IntervalTimerState m_state;
    QTimer m_clock;
    JumpEffect *m_jump;
    LatestValueLimiter *m_frames;
    CachedText m_interval;
    CachedText m_total;
};
