#pragma once
// Chooses what a restless player does next, from what the screen shows: taps and double
// taps on the visible controls (and now and then anywhere), drags on and beside the
// sphere, Escape, a trip away from the app, quitting and starting again, the developer's
// win key, turning the phone or resizing the window, and pauses of every length, so
// actions land both mid-animation and at rest.
#include <cstdint>

#include "tests/support/RandomAction.h"
#include "tests/support/SeededChoice.h"

namespace engine {
class Scene;
}

namespace testing_support {

class RandomPlayer {
public:
    RandomPlayer(uint32_t seed, int width, int height) : choice_(seed), width_(width), height_(height) {}

    // sphereX, sphereY: where the sphere is on the screen (its centre when none is shown).
    RandomAction Next(const engine::Scene& scene, int sphereX, int sphereY);

private:
    RandomAction tapSomething(const engine::Scene& scene, RandomAction::Kind kind);
    RandomAction drag(int sphereX, int sphereY);
    RandomAction resize();

    SeededChoice choice_;
    int width_, height_;
};

} // namespace testing_support
