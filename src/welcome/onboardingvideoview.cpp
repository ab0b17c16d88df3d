/*
 * Ties a clip's playback to the widget's visibility and paints its frames. Showing starts the
 * player and connects its end signal to a rewind; hiding drops that connection and pauses. The
 * stored connection doubles as the looping flag, so a second show without a hide in between
 * changes nothing. A new frame only requests a repaint, and painting then pulls it from the
 * player.
 */
#include "welcome/onboardingvideoview.h"

#include "uikit/palette.h"

#include <QPainter>
#include <QPainterPath>

OnboardingVideoView::OnboardingVideoView(std::unique_ptr<OnboardingVideoPlayer> player,
                                         const QSize &size, QWidget *parent)
    : QWidget(parent)
    , m_player(std::move(player))
    , m_size(size) {
    setFixedSize(size);
    // The clip is an illustration: it cannot be paused, clicked or controlled.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (m_player) {
        connect(m_player.get(), &OnboardingVideoPlayer::frameChanged, this,
                qOverload<>(&QWidget::update));
    }
}

OnboardingVideoView::~OnboardingVideoView() {
    // Cut while the player still exists: the members are destroyed only after this body.
    stopLoop();
}

void OnboardingVideoView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_player || m_loop) {
        return;
    }
    m_player->play();
    // One observation per appearance: each end of the clip starts it from the beginning.
    OnboardingVideoPlayer *player = m_player.get();
    m_loop = connect(player, &OnboardingVideoPlayer::endReached, this, [player] {
        player->seekToStart();
        player->play();
    });
}

void OnboardingVideoView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    stopLoop();
    if (m_player) {
        m_player->pause();
    }
}

void OnboardingVideoView::stopLoop() {
    if (m_loop) {
        disconnect(m_loop);
        m_loop = {};
    }
}

void OnboardingVideoView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The 1-pixel pen is centred on its path, so the inset keeps the whole line inside: at width
    // 527 the path runs from 0.5 to 526.5 and the line covers 0 to 527.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(area, cornerRadius, cornerRadius);
    const QImage frame = m_player ? m_player->currentFrame() : QImage();
    if (!frame.isNull()) {
        painter.save();
        painter.setClipPath(rounded);
        // Scaled to fill the frame; the clips are made at this size, so nothing is cut.
        QSizeF fitted = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // A frame of another shape overhangs evenly: 100x100 in 527x188 scales to 527x527 and
        // starts at y = -169.5.
        const QRectF target(
            QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, frame);
        painter.restore();
    }
    QPen outline(Palette::systemPurple(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
}
