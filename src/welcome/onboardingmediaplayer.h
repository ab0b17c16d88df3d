#pragma once

#include "welcome/onboardingvideoplayer.h"

#include <QImage>
#include <QString>

class QMovie;

/// A step video: the animated image :/videos/<name>.gif, decoded frame by frame on the GUI
/// thread straight from the resources. A clip this small needs no media pipeline: no
/// decoder threads, no temporary copy, no stream that can break while the GUI thread is
/// busy. A missing or broken clip leaves the player without frames and prints one line.
/// Owned by the video view; GUI thread.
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
    QImage currentFrame() const override;
    /// Frames shown so far; for tests.
    int frameCount() const { return m_frameCount; }
    /// Whether the player met a problem (missing clip, no decoder).
    bool hasFailed() const { return m_failed; }

private:
    void fail(const QString &why);

    QString m_name;
    QMovie *m_movie = nullptr;
    int m_frameCount = 0;
    bool m_failed = false;
};
