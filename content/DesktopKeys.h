#pragma once
// Keys for playing at a desk: U, Z or Backspace undo, and, for developers and scripts only,
// F12 makes the sphere report itself solved. Escape is the back key: it presses the top
// screen's back button (UIBackButton), as the phone's back key does.
#include "platform/engine/scene/Component.h"

class SphereSwitcher;

namespace content {

class DesktopKeys : public engine::Component {
public:
    SphereSwitcher* switcher = nullptr;
    // F12 wins the level at once, and its time goes to the leaderboard: never for players.
    bool DeveloperKeys = false;

    void Update() override;

    // The undo of the play display: the last turn, when there is one to take back.
    static void Undo(SphereSwitcher* switcher);
};

} // namespace content
