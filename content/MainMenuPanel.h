#pragma once
// The main menu: the title, the three level entries (locked and unlocked looks, the
// selected frame, the won star and the glow), play, and the welcome of a first run.
#include <array>

namespace engine {
class GameObject;
class Button;
}
class UIMainMenu;
class UIGlowAnimation;

namespace content {

class WidgetFactory;

struct MainMenuTexts {
    static constexpr const char* Title = "Zorvek's Sphere";
    static constexpr const char* Tagline = "Turn the rings until every colour is whole";
    static constexpr const char* Welcome = "Welcome! Tap a sphere, then Start.";
};

struct BuiltMainMenu {
    engine::GameObject* root = nullptr;
    UIMainMenu* menu = nullptr;
    std::array<engine::Button*, 3> entries{};
    std::array<UIGlowAnimation*, 3> glows{};
    engine::Button* play = nullptr;
    engine::Button* start = nullptr;  // the first run's play
};

BuiltMainMenu BuildMainMenuPanel(WidgetFactory& ui, engine::GameObject* canvas);

} // namespace content
