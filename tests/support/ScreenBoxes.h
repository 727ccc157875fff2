#pragma once
// Where interface parts stand on the screen, to check that laid-out parts cover none of
// each other.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/RectTransform.h"

namespace testing_support {

struct ScreenBox {
    std::string name;
    engine::UIRect rect;
};

inline ScreenBox BoxOf(const std::string& name, const engine::GameObject& object) {
    const auto* t = object.GetComponent<engine::RectTransform>();
    return {name, t ? engine::UIRect::Around(t->ScreenCorners()) : engine::UIRect{}};
}

// Overlap of a pixel or less is two rims touching.
inline bool Overlap(const engine::UIRect& a, const engine::UIRect& b) {
    const float w = std::min(a.max().x, b.max().x) - std::max(a.x, b.x);
    const float h = std::min(a.max().y, b.max().y) - std::max(a.y, b.y);
    return w > 1.0f && h > 1.0f;
}

// "A covers B" for each pair of the boxes that overlap.
inline std::vector<std::string> Covering(const std::vector<ScreenBox>& boxes) {
    std::vector<std::string> found;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (Overlap(boxes[i].rect, boxes[j].rect)) found.push_back(boxes[i].name + " covers " + boxes[j].name);
    return found;
}

} // namespace testing_support
