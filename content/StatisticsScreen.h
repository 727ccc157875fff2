#pragma once
// The statistics screen of the menu: one button per sphere, the figures of the chosen one,
// its loading label and share button, opened and closed with a panel tween.
#include <array>

#include "core/Levels.h"
#include "content/StatisticsEditorValues.h"

namespace engine {
class Button;
class GameObject;
class PanelTween;
class Text;
} // namespace engine

class Share;
class UIStatitsicsScreen;

namespace content {

struct StatisticsScreen {
    engine::GameObject* Root = nullptr;
    // Opens and closes the screen: the menu's statistics button calls Panel->toggle().
    engine::PanelTween* Panel = nullptr;
    UIStatitsicsScreen* Screen = nullptr;
    // By sphere index; each calls Screen->GetStatistics(index).
    std::array<engine::Button*, Levels::Size> SphereButtons{};
    engine::Button* CloseButton = nullptr;
    engine::Button* ShareButton = nullptr;
    engine::Text* LoadingLabel = nullptr;
    engine::GameObject* LoadingSpinner = nullptr;
};

// Built closed (inactive); `share` may be null.
StatisticsScreen BuildStatisticsScreen(engine::GameObject& canvas, Share* share,
                                       const StatisticsEditorValues& values = StatisticsValues);

} // namespace content
