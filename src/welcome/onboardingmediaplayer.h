#pragma once

#include "welcome/onboardingvideoplayer.h"

#include <QImage>
#include <QString>

#include <memory>

class QMediaPlayer;
class QTemporaryFile;
class QVideoSink;

/// A step video decoded by Qt Multimedia from the resource :/videos/<name>.mp4, silent, its
/// frames converted for our own painting. A missing clip or decoder leaves it without frames
/// and prints one line. Owned by the video view; GUI thread.
class OnboardingMediaPlayer final : public OnboardingVideoPlayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingMediaPlayer)

public:
    explicit OnboardingMediaPlayer(const QString &name, QObject *parent = nullptr);
    ~OnboardingMediaPlayer() override;

    static std::unique_ptr<OnboardingVideoPlayer> create(const QString &name);
    static QString resourcePath(const QString &name);

    void play() override;
    void pause() override;
    void seekToStart() override;
    QImage currentFrame() const override { return m_frame; }
    /// Frames received so far; for tests.
    int frameCount() const { return m_frameCount; }
    /// Whether the player met a problem (missing clip, no decoder).
    bool hasFailed() const { return m_failed; }

private:
    void fail(const QString &why);

    QString m_name;
    std::unique_ptr<QTemporaryFile> m_copy;
    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    QImage m_frame;
    int m_frameCount = 0;
    bool m_failed = false;
};
