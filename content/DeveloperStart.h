#pragma once
// The command line's shortcut into a level: once the menu has made its choices (it is
// created after the menu, so it starts after it), plays the given level straight away, or
// the menu's proposal.
#include <optional>

#include "platform/engine/scene/Component.h"
#include "ui/UIMainMenu.h"

namespace content {

class DeveloperStart : public engine::Component {
public:
    UIMainMenu* menu = nullptr;
    std::optional<int> level;  // level index
    bool proposed = false;

    void Start() override {
        if (!menu) return;
        if (level) {
            if (*level == 0) menu->SelectLevel1();
            else if (*level == 1) menu->SelectLevel2();
            else menu->SelectLevel3();
            menu->SelectAndPlay();  // no lock test: a developer may start any level
        } else if (proposed) {
            menu->Play();
        }
    }
};

} // namespace content
