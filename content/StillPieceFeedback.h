#pragma once
// Shows where the finger cannot turn anything: the piece under it dims while it is held
// there. That is a fixed piece (a face centre and its collar, the fixed octants), and a
// piece dragged along a way no ring turns (sideways along the eight-colour sphere's
// equator), once the finger has gone far enough for a turn to have shown.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/scene/Component.h"

class Sphere;
namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}

namespace content {

class StillPieceFeedback : public engine::Component {
public:
    Sphere* sphere = nullptr;
    std::vector<engine::GameObject*> pieces;  // every piece of the sphere, movable or not
    float SidewaysDistance = 40.0f;           // reference pixels of drag ...
    float SidewaysTurn = 3.0f;                // ... that have turned the ring less than this (degrees)
    float Dimming = 0.6f;                     // colour kept by a dimmed piece

    engine::GameObject* dimmed() const { return dimmed_; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::GameObject* stillPieceUnder(engine::Vector2 screen) const;
    void dim(engine::GameObject* piece);

    engine::GameObject* dimmed_ = nullptr;
    std::vector<std::pair<engine::MeshRenderer*, std::shared_ptr<engine::Material>>> saved_;
    std::map<const engine::Material*, std::shared_ptr<engine::Material>> dark_;
    float pressTime_ = -1.0f;  // the touch whose press was looked at
    engine::GameObject* pressedStill_ = nullptr;
};

} // namespace content
