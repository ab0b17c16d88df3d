#include "welcome/onboardingmediaplayer.h"

#include <QFileInfo>
#include <QMovie>

#include <cstdio>

OnboardingMediaPlayer::OnboardingMediaPlayer(const QString &name, QObject *parent)
    : OnboardingVideoPlayer(parent)
    , m_name(name) {
    const QString path = resourcePath(name);
    if (!QFileInfo::exists(path)) {
        fail(QStringLiteral("the clip is not part of this build"));
        return;
    }
    m_movie = new QMovie(path, QByteArrayLiteral("gif"), this);
    // One frame at a time: the clip is read again from the resources for each loop rather
    // than held decoded.
    m_movie->setCacheMode(QMovie::CacheNone);
    if (!m_movie->isValid()) {
        fail(QStringLiteral("it cannot be decoded here"));
        return;
    }
    connect(m_movie, &QMovie::frameChanged, this, [this] {
        ++m_frameCount;
        emit frameChanged();
    });
    // The clips hold no loop count, so each plays once and the view decides on the next.
    connect(m_movie, &QMovie::finished, this, &OnboardingVideoPlayer::endReached);
    connect(m_movie, &QMovie::error, this, [this] { fail(m_movie->lastErrorString()); });
}

OnboardingMediaPlayer::~OnboardingMediaPlayer() = default;

std::unique_ptr<OnboardingVideoPlayer> OnboardingMediaPlayer::create(const QString &name) {
    return std::make_unique<OnboardingMediaPlayer>(name);
}

QString OnboardingMediaPlayer::resourcePath(const QString &name) {
    return QStringLiteral(":/videos/") + name + QStringLiteral(".gif");
}

void OnboardingMediaPlayer::play() {
    if (m_failed) {
        return;
    }
    if (m_movie->state() == QMovie::Paused) {
        m_movie->setPaused(false);
    } else if (m_movie->state() == QMovie::NotRunning) {
        m_movie->start();
    }
}

void OnboardingMediaPlayer::pause() {
    if (!m_failed && m_movie->state() == QMovie::Running) {
        m_movie->setPaused(true);
    }
}

void OnboardingMediaPlayer::seekToStart() {
    // A clip that played to its end starts from its first frame anyway.
    if (!m_failed && m_movie->state() != QMovie::NotRunning) {
        m_movie->jumpToFrame(0);
    }
}

QImage OnboardingMediaPlayer::currentFrame() const {
    return m_movie && m_frameCount > 0 ? m_movie->currentImage() : QImage();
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
