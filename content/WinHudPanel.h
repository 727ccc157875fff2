#pragma once
// What a win adds to the play display: the congratulation, continue (or retry in pro mode
// on the eight-colour sphere), share, and the label that announces the next sphere.
#include <functional>

namespace engine {
class Button;
class GameObject;
class Text;
}

namespace content {

class WidgetFactory;

struct WinHudTexts {
    static constexpr const char* Congratulations = "Solved! Well done!";
    static constexpr const char* TwoColorSphereUnlockText = "The four-colour sphere is open!";
    static constexpr const char* FourColorSphereUnlockText = "Zorvek's Sphere is open!";
};

struct WinHudActions {
    std::function<void()> onContinue, onRetry, onShare;
};

struct BuiltWinHud {
    engine::GameObject* congratulations = nullptr;
    engine::Text* unlockLabel = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* retryButton = nullptr;
    engine::Button* shareButton = nullptr;
};

BuiltWinHud BuildWinHudPanel(WidgetFactory& ui, engine::GameObject* hud, WinHudActions actions);

} // namespace content
