#pragma once
// The win statistics panel: a grey backdrop, a loading panel, the regular figures and the
// pro figures, built into a canvas and wired to the statistics controller.
#include <vector>

#include "content/StatisticsEditorValues.h"

namespace engine {
class Button;
class GameObject;
class PanelTween;
class Text;
} // namespace engine

class StatisticsController;
class Share;

namespace content {

struct WinStatisticsPanel {
    engine::GameObject* Root = nullptr;
    engine::PanelTween* Grey = nullptr;
    engine::PanelTween* Loading = nullptr;
    engine::Text* LoadingLabel = nullptr;
    engine::GameObject* LoadingSpinner = nullptr;  // beside the label, turning while it shows
    engine::GameObject* Regular = nullptr;
    engine::GameObject* Pro = nullptr;
    // The share button the win sequence shows with the statistics; it calls Share::ShareScore.
    engine::Button* ShareButton = nullptr;
};

// Everything starts hidden; `share` may be null (then the button does nothing).
WinStatisticsPanel BuildWinStatisticsPanel(engine::GameObject& canvas, StatisticsController& controller,
                                           Share* share, const StatisticsEditorValues& values = StatisticsValues);

} // namespace content
