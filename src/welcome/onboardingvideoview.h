#pragma once

#include "welcome/onboardingvideoplayer.h"

#include <QMetaObject>
#include <QWidget>

#include <memory>

/// A step video: the player's frames painted at a fixed size with rounded corners and a thin
/// purple outline, without controls and letting every click through. Plays and loops only
/// while it is on screen. Owns its player; lives in a step view; GUI thread.
class OnboardingVideoView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingVideoView)

public:
    static constexpr qreal cornerRadius = 5;

    OnboardingVideoView(std::unique_ptr<OnboardingVideoPlayer> player, const QSize &size,
                        QWidget *parent = nullptr);
    ~OnboardingVideoView() override;

    OnboardingVideoPlayer *player() const { return m_player.get(); }
    /// Whether the end of the clip currently starts it again.
    bool isLooping() const { return bool(m_loop); }
    QSize sizeHint() const override { return m_size; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void stopLoop();

    std::unique_ptr<OnboardingVideoPlayer> m_player;
    QSize m_size;
    QMetaObject::Connection m_loop;
};
