#pragma once

#include "tiles/tilecontentview.h"

class JumpEffect;
class LatestValueLimiter;

/// The content of a text tile: the latest value in large type, refreshed at most once per
/// redraw interval whenever the tile rewrites its caption, with a small jump on each change.
/// Owned by the tile frame; GUI thread.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void receive();

    QString m_displayText;
    LatestValueLimiter *m_limiter;
    JumpEffect *m_jump;
};
