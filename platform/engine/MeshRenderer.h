#pragma once
#include <memory>

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"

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
