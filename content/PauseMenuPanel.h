#pragma once
// The pause menu: a veil over the view, the panel with resume, restart, the level
// buttons and the way back to the main menu, and the three confirmations.
#include <functional>

namespace engine {
class Button;
class GameObject;
}
class PauseController;
class UISettings;

namespace content {

class WidgetFactory;

struct PauseMenuTexts {
    static constexpr const char* Skip = "This sphere is still locked. Play it anyway?";
    static constexpr const char* Restart = "Start this sphere over? Its moves and time will be lost.";
    static constexpr const char* Switch = "Switch sphere? This game is saved and waits for you.";
};

struct BuiltPauseMenu {
    engine::GameObject* root = nullptr;
    PauseController* pause = nullptr;
    engine::Button* resume = nullptr;
    engine::Button* restart = nullptr;
    engine::Button* toMenu = nullptr;
    UISettings* skipPopUp = nullptr;
    UISettings* restartPopUp = nullptr;
    UISettings* switchPopUp = nullptr;
};

// `onLeave` takes the player from the paused level back to the main menu.
BuiltPauseMenu BuildPauseMenuPanel(WidgetFactory& ui, engine::GameObject* canvas, std::function<void()> onLeave);

} // namespace content
