#pragma once

#include "welcome/onboardingvideoplayer.h"

#include <QList>
#include <QPointer>

// A step video player that only counts what it is asked to do; the test ends clips by hand.
class FakeVideoPlayer final : public OnboardingVideoPlayer {
public:
    explicit FakeVideoPlayer(QString clip)
        : name(std::move(clip)) {}

    void play() override { ++plays; }
    void pause() override { ++pauses; }
    void seekToStart() override { ++seeks; }
    QImage currentFrame() const override { return frame; }
    void reachEnd() { emit endReached(); }

    QString name;
    QImage frame;
    int plays = 0;
    int pauses = 0;
    int seeks = 0;
};

// Makes fake players and remembers them (as long as they live).
struct FakePlayers {
    OnboardingVideoPlayer::Factory factory() {
        return [this](const QString &name) {
            auto player = std::make_unique<FakeVideoPlayer>(name);
            made.append(player.get());
            return player;
        };
    }
    FakeVideoPlayer *last(const QString &name) const {
        for (qsizetype i = made.size() - 1; i >= 0; --i) {
            if (made.at(i) && made.at(i)->name == name) {
                return made.at(i);
            }
        }
        return nullptr;
    }

    QList<QPointer<FakeVideoPlayer>> made;
};
