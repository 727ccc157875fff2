#pragma once
// The text size switch: every text under the roots asks for a multiple of the size its
// screen was laid out with, and is drawn as large as that or as keeps the lines it had
// (so it stays inside its box). The laid-out size stays on each text, so switching back
// restores it exactly; texts made after a change take the multiple at the next one.
#include <vector>

#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}

class UITextSize : public engine::Component {
public:
    static constexpr float Large = 1.25f;

    std::vector<engine::GameObject*> Roots;

    void Apply(float scale);
    float Scale() const { return scale_; }
    // The size a text was laid out with.
    static int LaidOutSize(const engine::Text& text);

private:
    float scale_ = 1.0f;
};
