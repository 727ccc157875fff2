#pragma once
// Asks the player to rate the game: the window after the first, third and fifth completed
// level, and a permanent rate button from the first on, until the player has rated.
#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
}

class UIRateWindow : public engine::Component {
public:
    inline static UIRateWindow* I = nullptr;

    engine::GameObject* RateMeWindow = nullptr;
    engine::GameObject* RateMeButton = nullptr;

    void Awake() override;
    void OnDestroy() override {
        if (I == this) I = nullptr;
    }

    void Show();
    // Shows the rate button as the stored counters say (at creation, and after a restore).
    void ReadCounters();
    void OnRate();
    // The level flow's continue after a win of a sphere solved in a regular game. Counts
    // even with no window in the scene; only the asking needs one.
    static void LevelCompleted();

private:
    void showButton(bool shown);
};
