#pragma once
// Keys for playing at a desk: Escape is the back key (pause, resume), U, Z or Backspace
// undo, and, for developers and scripts only, F12 makes the sphere report itself solved.
#include <vector>

#include "platform/engine/scene/Component.h"

class SphereSwitcher;
class PauseController;
class UISettings;

namespace content {

class DesktopKeys : public engine::Component {
public:
    SphereSwitcher* switcher = nullptr;
    PauseController* pause = nullptr;
    std::vector<UISettings*> popUps;  // Escape answers an open question with no
    // F12 wins the level at once, and its time goes to the leaderboard: never for players.
    bool DeveloperKeys = false;

    void Update() override;

    // The undo of the play display: the last turn, when there is one to take back.
    static void Undo(SphereSwitcher* switcher);
};

} // namespace content
