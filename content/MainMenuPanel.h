#pragma once
// The main menu: the title, the level entries (locked and unlocked looks, the
// selected frame, the won star and the glow), play, and the welcome of a first run.
#include <array>

#include "core/Levels.h"

namespace engine {
class GameObject;
class Button;
}
class UIMainMenu;
class UIGlowAnimation;

namespace content {

class WidgetFactory;

// The glows that mark news in the menu: a slow breath, never fully gone nor opaque, so the
// entry under it stays readable.
struct MainMenuPanelValues {
    static constexpr float GlowMinAlpha = 0.15f;
    static constexpr float GlowMaxAlpha = 0.6f;
    static constexpr float GlowSpeed = 0.8f;  // opacity per second: about a second and a half a breath
    // Twelve small steps a second still read as a breath, and the menu draws twelve frames
    // a second instead of every one.
    static constexpr float GlowStepSeconds = 1.0f / 12.0f;
};

struct MainMenuTexts {
    static constexpr const char* Title = "Zorvek's Sphere";
    static constexpr const char* Tagline = "Turn the rings until every colour is whole";
    static constexpr const char* Welcome = "Welcome! Tap a sphere, then Start.";
};

struct BuiltMainMenu {
    engine::GameObject* root = nullptr;
    UIMainMenu* menu = nullptr;
    std::array<engine::Button*, Levels::Size> entries{};
    std::array<UIGlowAnimation*, Levels::Size> glows{};
    engine::Button* play = nullptr;
    engine::Button* start = nullptr;  // the first run's play
};

BuiltMainMenu BuildMainMenuPanel(WidgetFactory& ui, engine::GameObject* canvas);

} // namespace content
