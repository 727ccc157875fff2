#pragma once
// Cycles one, two, three dots after a loading label while it shows, one step per Delay
// of game time, then starts again from the bare text. Moved out of sight, it waits.
#include <string>

#include "platform/engine/scene/Component.h"

namespace engine {
class Text;
} // namespace engine

class UIStatsLoadingText : public engine::Component {
public:
    float Delay = 0.4f;

    void OnEnable() override;
    // Whether any of the label lies on the screen.
    bool InSight() const;

private:
    engine::Routine dots();

    engine::Text* Text = nullptr;
    std::string text;
    bool taken = false;
};
