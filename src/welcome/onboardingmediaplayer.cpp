#include "welcome/onboardingmediaplayer.h"

#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryFile>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdio>

OnboardingMediaPlayer::OnboardingMediaPlayer(const QString &name, QObject *parent)
    : OnboardingVideoPlayer(parent)
    , m_name(name) {
    const QString path = resourcePath(name);
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("the clip is not part of this build"));
        return;
    }
    // GStreamer reads a plain file far more dependably than a stream from the resources, so
    // the clip (a few kilobytes) is played from a private copy that goes with the player.
    m_copy = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("quorbel-") + name + QStringLiteral("-XXXXXX.mp4")));
    if (!m_copy->open() || m_copy->write(resource.readAll()) != resource.size() ||
        !m_copy->flush()) {
        fail(QStringLiteral("no temporary copy could be written"));
        return;
    }
    m_player = new QMediaPlayer(this);
    m_sink = new QVideoSink(this);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid()) {
            return;
        }
        const QImage image = frame.toImage();
        if (image.isNull()) {
            return;
        }
        m_frame = image;
        ++m_frameCount;
        emit frameChanged();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia) {
                    emit endReached();
                } else if (status == QMediaPlayer::InvalidMedia) {
                    fail(QStringLiteral("it cannot be decoded here"));
                }
            });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &message) { fail(message); });
    m_player->setSource(QUrl::fromLocalFile(m_copy->fileName()));
}

OnboardingMediaPlayer::~OnboardingMediaPlayer() {
    if (m_player) {
        // The GStreamer back end of Qt 6.4 crashes when its decoder is torn down while the
        // player itself is being destroyed; emptying the source first takes the decoder down
        // while the player is still whole.
        m_player->stop();
        m_player->setSource(QUrl());
        m_player->setVideoSink(nullptr);
    }
}

std::unique_ptr<OnboardingVideoPlayer> OnboardingMediaPlayer::create(const QString &name) {
    return std::make_unique<OnboardingMediaPlayer>(name);
}

QString OnboardingMediaPlayer::resourcePath(const QString &name) {
    return QStringLiteral(":/videos/") + name + QStringLiteral(".mp4");
}

void OnboardingMediaPlayer::play() {
    if (m_player && !m_failed) {
        m_player->play();
    }
}

void OnboardingMediaPlayer::pause() {
    if (m_player && !m_failed) {
        m_player->pause();
    }
}

void OnboardingMediaPlayer::seekToStart() {
    if (m_player && !m_failed) {
        m_player->setPosition(0);
    }
}

void OnboardingMediaPlayer::fail(const QString &why) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    // The step keeps working without its video; one line says why it stays still.
    std::fprintf(stderr, "quorbel: the video \"%s\" does not play: %s\n", qPrintable(m_name),
                 qPrintable(why));
    std::fflush(stderr);
}
