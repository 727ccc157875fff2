#pragma once
// Shows the help text of the level being played each time the overlay opens.
#include <array>
#include <functional>
#include <vector>

#include "core/Levels.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
}

class UIHelpPages : public engine::Component {
public:
    std::array<std::vector<engine::GameObject*>, Levels::Size> Pages;  // the objects of each level's page, by level index
    std::function<int()> CurrentSphereType;      // 1..3, 0 in the menu; set by the scene

    void OnEnable() override;
};
