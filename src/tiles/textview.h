#pragma once

#include "tiles/cachedtext.h"
#include "tiles/tilecontentview.h"

class JumpEffect;
class LatestValueLimiter;

/// The content of a text tile: the latest value in large type, refreshed at most once per
/// redraw interval whenever the tile rewrites its caption, with a small jump on each change.
/// The text is drawn once per change and copied for the frames of the jump; off screen nothing
/// is drawn or animated. Owned by the tile frame; GUI thread.
class TextView final : public TileContentView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextView)

public:
    static constexpr qreal jumpHeight = 3;

    explicit TextView(TileModel *model, QWidget *parent = nullptr,
                      const TileViewTiming &timing = {});

    QString displayText() const { return m_displayText; }
    bool showsPlaceholder() const { return m_displayText.isEmpty(); }
    const JumpEffect *jump() const { return m_jump; }
    /// How often the text was laid out and drawn afresh, for tests.
    int textRenderCount() const { return m_text.renderCount(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void receive();
    void jumpMoved();
    qreal paintedOffset() const;
    qreal pixelRatio() const;

    QString m_displayText;
    CachedText m_text;
    qreal m_requestedOffset = 0;
    // The device pixel ratio of the last paint; 0 before it.
    qreal m_pixelRatio = 0;
    LatestValueLimiter *m_limiter;
    JumpEffect *m_jump;
};
