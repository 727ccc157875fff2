#pragma once
#include <memory>

#include "platform/engine/math/Bounds.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Drawn after opaque things, blended by alpha.
    bool transparent = false;

    // World-space axis-aligned box around the mesh as the transform places it.
    Bounds bounds() const;
};

} // namespace engine
