#pragma once
// The pause menu. The sphere and the camera read Paused to ignore the player meanwhile.
#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"

class PauseController : public engine::Component {
public:
    inline static bool& Paused = GateFlags::Paused;
};
