#pragma once
// The rate window and the permanent rate button, with the component that decides when
// each shows. The window opens through UIRateWindow::Show; its rate button rates, its
// other button and the back key close it.
#include "content/PanelWidgets.h"

class UIRateButton;
class UIRateWindow;
class UISettings;
namespace engine {
class Button;
class Canvas;
class GameObject;
class PanelTween;
class Scene;
}

namespace content {

struct RateWindowPanel {
    UIRateWindow* rateWindow = nullptr;  // on an always-active object
    engine::GameObject* window = nullptr;  // RateMeWindow, inactive until shown
    UISettings* popUp = nullptr;
    engine::PanelTween* card = nullptr;
    engine::Button* rateButton = nullptr;
    engine::Button* laterButton = nullptr;
    engine::GameObject* permanentButton = nullptr;  // RateMeButton: opens the window
};

// The permanent button goes under `buttonParent` (for instance the menu), at its upper
// right corner; on the canvas itself when null.
RateWindowPanel BuildRateWindowPanel(engine::Scene& scene, engine::Canvas& canvas,
                                     engine::GameObject* buttonParent = nullptr);

} // namespace content
