#pragma once
// How the sides of one sphere (a level's or a model in the help) look: the colour set its
// patches are painted in and whether each patch shows its side's mark. The patches share
// one material per side, so a change repaints the sphere at once.
#include <memory>
#include <vector>

#include "content/SphereDesign.h"
#include "core/SideColor.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
class Material;
class Scene;
}

namespace content {

class SideLook : public engine::Component {
public:
    // The material every patch of that colour is painted with.
    std::shared_ptr<engine::Material> Tint(SideColor color);
    // The seams' material (the pieces' undersides), darkened for the high-contrast set.
    std::shared_ptr<engine::Material> Base();
    // Puts the side's mark on `patch` (whose local position is `middle`), shown as Show says.
    engine::GameObject* AddMark(engine::Scene& scene, engine::GameObject& patch, const Region& region,
                                engine::Vector3 middle, SideColor color);

    // The high-contrast set always shows the marks: some of its colours share a lightness.
    void Show(bool marks, bool highContrast);
    bool MarksShown() const { return marks_ || highContrast_; }
    bool HighContrast() const { return highContrast_; }
    const std::vector<engine::GameObject*>& Marks() const { return markObjects_; }

private:
    struct Side {
        SideColor color;
        std::shared_ptr<engine::Material> tint, mark;
    };
    Side& side(SideColor color);

    std::vector<Side> sides_;
    std::shared_ptr<engine::Material> base_;
    std::vector<engine::GameObject*> markObjects_;
    bool marks_ = false, highContrast_ = false;
};

} // namespace content
