#pragma once
// Turns SDL's events into the engine's input events. The left mouse button is pointer 0;
// fingers of a touch screen take the lowest free pointer ids, so the first finger is
// the primary pointer and the rest follow in the order they came down. Positions become
// drawable pixels with the origin at the bottom left and y up (SDL gives window points
// from the top left; on a high-DPI screen a point is several pixels).
#include <map>

#include <SDL.h>

#include "platform/engine/input/Input.h"
#include "platform/engine/math/Vector2.h"

namespace desktop {

class SdlInput {
public:
    // Window size in SDL's points and the drawable's size in pixels.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void Handle(const SDL_Event& event, engine::InputEvents& out);

    // Window point (top-left origin) to engine pixels.
    engine::Vector2 WindowToScreen(float x, float y) const;
    // Normalised touch position (0..1 from the top left) to engine pixels.
    engine::Vector2 FingerToScreen(float x, float y) const;

    static engine::KeyCode KeyFor(SDL_Keycode key);

private:
    int freePointerId() const;

    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

} // namespace desktop
