#include "platform/engine/widgets/ScreenLayout.h"

#include <utility>
#include <vector>

#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/RectTransform.h"

namespace engine {

void ScreenLayout::Follow(const Scene& scene, Vector2 fromScreen, Vector2 toScreen) {
    // Every shift is worked out before any is made, on the hierarchy as it stands.
    std::vector<std::pair<RectTransform*, Vector2>> shifts;
    scene.ForEachObject([&](GameObject& o) {
        for (RectTransform* rt : o.GetComponents<RectTransform>()) {
            Vector2 d = rt->anchorReferenceOn(toScreen) - rt->anchorReferenceOn(fromScreen);
            if (d.x != 0.0f || d.y != 0.0f) shifts.emplace_back(rt, d);
        }
    });
    for (auto& [rt, d] : shifts) {
        Vector3 p = rt->localPosition();
        rt->setLocalPosition({p.x + d.x, p.y + d.y, p.z});
    }
}

} // namespace engine
