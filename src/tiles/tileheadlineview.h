#pragma once

#include "engine/headlinekind.h"
#include "engine/tilemodel.h"
#include "tiles/tileviewtiming.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class LatestValueLimiter;

/// The one-line caption under every tile's content: the tile's update caption, its heading
/// ("No auto capture" without one) or its updates in the last second ("Logs/s: 7.00"); a click
/// cycles through them and the engine can impose one. Keeps display state only. Owned by the
/// tile frame; GUI thread.
class TileHeadlineView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileHeadlineView)

public:
    /// Kind `updates`, no text yet, rate 0 and opacity 0.8, as the tile frame makes it.
    explicit TileHeadlineView(TileModel *model, QWidget *parent = nullptr,
                              const TileViewTiming &timing = {});
    TileHeadlineView(TileModel *model, HeadlineKind kind, const QString &displayText, double rate,
                     qreal opacity, QWidget *parent = nullptr, const TileViewTiming &timing = {});

    HeadlineKind kind() const { return m_kind; }
    QString displayText() const { return m_displayText; }
    double rate() const { return m_rate; }
    qreal opacity() const { return m_opacity; }
    qint64 lastCount() const { return m_lastCount; }
    bool isRateTimerRunning() const { return m_rateTimer.isActive(); }
    /// The text colour: white.
    QColor color() const { return Qt::white; }

    /// What a click does: the next kind, and the opacity with it.
    void cycleKind();
    /// One tick of the rate timer.
    void rateTick();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString captionText() const;
    /// Measures the text shown: its width and the size hint that follows from it.
    QSize measure();
    void refreshCaption(bool animated = false);
    void kindChanged();
    void setDisplayText(const QString &text, bool animated);

    // The tile view that owns this one holds the tile; the guard only covers a view made on
    // its own (as in tests) outliving its tile.
    QPointer<TileModel> m_model;
    TileViewTiming m_timing;
    QTimer m_rateTimer;
    qint64 m_lastCount = 0;
    HeadlineKind m_kind;
    QString m_displayText;
    double m_rate;
    qreal m_opacity;
    HeadlineKind m_seenExternalKind = HeadlineKind::updates;
    std::optional<QString> m_seenHeading;
    LatestValueLimiter *m_limiter;
    QString m_previousText;
    QSize m_hint;
    qreal m_displayWidth = 0;
    QVariantAnimation m_fade;
    bool m_pressed = false;
};
