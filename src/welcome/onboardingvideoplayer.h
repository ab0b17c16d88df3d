#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

/// The player behind a step video: plays one shipped clip, rewinds it and hands out its latest
/// frame. Made per step view (see `Factory`), owned by the video view; GUI thread.
class OnboardingVideoPlayer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingVideoPlayer)

public:
    /// Makes a paused player for the clip `name` (such as "console-running").
    using Factory = std::function<std::unique_ptr<OnboardingVideoPlayer>(const QString &name)>;

    explicit OnboardingVideoPlayer(QObject *parent = nullptr)
        : QObject(parent) {}
    ~OnboardingVideoPlayer() override = default;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seekToStart() = 0;
    /// The frame to show now; null before the first one (or when nothing can be decoded).
    virtual QImage currentFrame() const = 0;

signals:
    void frameChanged();
    /// The clip has played to its end.
    void endReached();
};
