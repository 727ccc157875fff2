#pragma once
// Lowers the music while the statistics display is open: it sits on that display and
// follows its activation.
#include "platform/engine/scene/Component.h"

class MusicBehaviour;

class StatsMusicBehaviour : public engine::Component {
public:
    static constexpr const char* TweenId = "MusicStatsBehaviour";
    static constexpr float LoweredVolume = 0.5f;
    static constexpr float TweenSeconds = 1.0f;

    MusicBehaviour* Music = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override { quitting_ = true; }
    void OnDestroy() override;

private:
    void tweenTo(float level);
    // At shutdown the music's object may already be gone when this one is deactivated.
    bool quitting_ = false;
};
