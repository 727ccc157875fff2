#pragma once
// The main menu. InMenu is true while it shows; the game starts in the menu.
#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"

class UIMainMenu : public engine::Component {
public:
    inline static bool& InMenu = GateFlags::InMenu;
};
