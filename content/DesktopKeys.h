#pragma once
// Keys for playing at a desk: Escape is the back key (pause, resume), U, Z or Backspace
// undo, and F12 makes the sphere report itself solved (a developer aid).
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

    void Update() override;

    // The undo of the play display: the last turn, when there is one to take back.
    static void Undo(SphereSwitcher* switcher);
};

} // namespace content
