#pragma once

#include "tiles/cachedtext.h"
#include "tiles/tilecontentview.h"

#include <QVariantAnimation>

#include <optional>

class LatestValueLimiter;

/// The content of a toggle tile: a title and a switch that is on while the latest value is
/// exactly "true" or "YES". When first shown, it rewrites the value placeholder of the tile's
/// auto-capture group to "[Boolean]". Owned by the tile frame; GUI thread.
class ToggleView final : public TileContentView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToggleView)

public:
    explicit ToggleView(TileModel *model, QWidget *parent = nullptr,
                        const TileViewTiming &timing = {});

    /// Whether the switch is shown on.
    bool value() const { return m_value; }
    /// The heading of the tile, or "State".
    QString title() const;
    /// The knob's shift from the centre now: -8 (off) … 8 (on), animated.
    qreal knobShift() const { return m_knobShift; }

    /// Whether a value text turns the switch on.
    static bool isOn(const QString &text);
    /// The group display text with its one bracketed part replaced by "[Boolean]", or nullopt
    /// when the text does not have exactly one "[" … "]" pair of parts.
    static std::optional<QString> booleanDisplayText(const QString &displayText);

    void receive(const QString &text);
    void appear();
    void reset();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void moveKnob(bool animated);

    bool m_value = false;
    bool m_appeared = false;
    qreal m_knobShift = -8;
    std::optional<QString> m_lastSeen;
    LatestValueLimiter *m_limiter;
    QVariantAnimation m_animation;
    CachedText m_title;
};
