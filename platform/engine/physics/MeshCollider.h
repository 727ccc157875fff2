#pragma once
#include <memory>

#include "platform/engine/scene/Component.h"
#include "platform/engine/physics/Mesh.h"

namespace engine {

// Ray casts hit the triangles of this mesh (the object's renderer mesh when none is set).
class MeshCollider : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    const Mesh* mesh() const;
};

} // namespace engine
