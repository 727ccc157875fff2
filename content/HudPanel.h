#pragma once
// The play display: the timer, the moves line of pro mode, the pause and undo buttons.
#include <functional>

namespace engine {
class Button;
class GameObject;
class Text;
}

namespace content {

class WidgetFactory;

struct HudValues {
    // A button a tutorial step holds keeps a third of its icon: there, but plainly not now.
    static constexpr float LockedIconAlpha = 0.35f;
};

struct BuiltHud {
    engine::GameObject* root = nullptr;
    engine::Text* timeText = nullptr;
    engine::Text* movesText = nullptr;
    engine::Button* pauseButton = nullptr;
    engine::Button* undoButton = nullptr;
};

BuiltHud BuildHudPanel(WidgetFactory& ui, engine::GameObject* canvas, std::function<void()> onPause,
                       std::function<void()> onUndo);

} // namespace content
