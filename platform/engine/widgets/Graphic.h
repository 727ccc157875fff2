#pragma once
// Something drawn in a canvas (an image or a label). A raycast target takes taps, and so
// keeps them from what lies under it.
#include "platform/engine/math/Color.h"
#include "platform/engine/scene/Component.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    void setAlpha(float a) { color.a = a; }
};

} // namespace engine
