#pragma once
// A directional light: it shines along its object's forward axis. Backends light the
// scene with the first few active lights; with none they use a soft default.
#include "platform/engine/math/Color.h"
#include "platform/engine/scene/Component.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1.0f;
};

} // namespace engine
