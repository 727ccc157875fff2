/*
 * A component that takes scaled and unscaled time steps side by side.
 */
#pragma once
#include "platform/engine/Component.h"

namespace engine {

class Animator : public Component {
public:
    void Advance(float deltaTime, float unscaledDeltaTime);
};

} // namespace engine
