#pragma once
// Keeps the user interface laid out when the screen changes size (a phone turned, a browser's
// address bar sliding, a window resized). A rectangle's place is its anchored position, but
// what its object stores is a local position; on the new screen the anchors stand elsewhere,
// so every rectangle, shown or not, is moved by as much as its anchor point moved, and its
// anchored position is what it was. Panel animations and hit areas work from anchored
// positions and screen corners, so they follow.
#include "platform/engine/math/Vector2.h"

namespace engine {

class Scene;

struct ScreenLayout {
    static void Follow(const Scene& scene, Vector2 fromScreen, Vector2 toScreen);
};

} // namespace engine
