#pragma once
// The text size switch: every text under the roots asks for a multiple of the size its
// screen was laid out with, and is drawn as large as that or as keeps the lines it had
// (so it stays inside its box). Sizes are remembered per text, so switching back
// restores them exactly, and texts made after a change take the multiple at the next one.
#include <unordered_map>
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
    // The size a text was laid out with (its own size when it was never scaled).
    int LaidOutSize(const engine::Text& text) const;

private:
    float scale_ = 1.0f;
    std::unordered_map<const engine::Text*, int> laidOut_;
};
