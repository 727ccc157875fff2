#pragma once
// A pop-up panel: opens by activating its object, closes with its panel animations and
// deactivates when the longest has ended. The confirmations of the pause menu are these.
// Closing again while it closes changes nothing.
#include <vector>

#include "platform/engine/scene/Component.h"

namespace engine {
class PanelTween;
}

class UISettings : public engine::Component {
public:
    std::vector<engine::PanelTween*> Tweens;

    void Open();
    void Close();
    void close();
    // Shown and not on its way out.
    bool IsOpen() const;
};
