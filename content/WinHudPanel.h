#pragma once
// What a win adds to the play display: the congratulation, continue (or retry in pro mode
// on the hardest level), share, and the label that announces the next level.
#include <functional>

#include "core/Levels.h"

namespace engine {
class Button;
class GameObject;
class Text;
}

namespace content {

class WidgetFactory;

struct WinHudTexts {
    static constexpr const char* Congratulations = "Solved! Well done!";
    static constexpr const char* TwoColorSphereUnlockText = Levels::At(0).UnlockText;
    static constexpr const char* FourColorSphereUnlockText = Levels::At(1).UnlockText;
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
