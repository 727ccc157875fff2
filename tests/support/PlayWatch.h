#pragma once
// Watches the game frame by frame for what a check after an action would miss: the frame
// on which play begins (the camera must be at its start view then) and when the music's
// aim last changed (its object switched on, a statistics display opened or closed).
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"

namespace content {
struct GameScene;
}

namespace testing_support {

class PlayWatch : public engine::Component {
public:
    static constexpr float LoweredMusic = 0.5f;

    const content::GameScene* Game = nullptr;

    void LateUpdate() override;

    // What went wrong at the start of play since the last call.
    std::vector<std::string> TakeProblems();
    // Whether a statistics display is up, so the music should be lowered.
    bool StatisticsShown() const;
    bool MusicOn() const;
    // Game time at which the music last started playing, and its aim last changed.
    float MusicOnSince() const { return musicOnSince_; }
    float AimSince() const { return aimSince_; }

private:
    bool playable() const;

    bool wasPlayable_ = false;
    bool seen_ = false;
    bool wasMusicOn_ = false;
    bool wasLowered_ = false;
    float musicOnSince_ = 0.0f;
    float aimSince_ = 0.0f;
    std::vector<std::string> problems_;
};

} // namespace testing_support
