#pragma once
// The controls a player can see and tap now, and the ones of those that the screen cuts:
// active, interactable, not faded out, under no panel that is closing or still on its way
// in, and not a statistics part put aside (moved far left on purpose).
#include <string>
#include <vector>

namespace engine {
class Scene;
class Selectable;
}

namespace testing_support {

std::vector<engine::Selectable*> ShownControls(const engine::Scene& scene);
// "NAME at (x0, y0)-(x1, y1) on W x H" for each shown control not wholly on the screen.
std::vector<std::string> ControlsOffScreen(const engine::Scene& scene);
// True when a tap at the centre of `control` reaches it, not something over it.
bool TapReaches(const engine::Scene& scene, const engine::Selectable& control);

} // namespace testing_support
