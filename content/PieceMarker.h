#pragma once
// A hint that stays on a piece of the sphere while the view turns: each frame it is put
// where the piece's middle shows on the screen, and it is hidden while the piece faces
// away. The four-colour tutorial rings its fixed corner with one, through every step that
// speaks of that corner, the one that turns the view included.
#include "platform/engine/scene/Component.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
}

namespace content {

class PieceMarker : public engine::Component {
public:
    // Editor values. The marker's parent must be a full-screen rectangle of the canvas.
    engine::GameObject* Piece = nullptr;
    engine::GameObject* Sphere = nullptr;  // its middle is the sphere's centre
    const engine::Canvas* Canvas = nullptr;
    engine::Image* Mark = nullptr;

    bool Facing() const { return facing_; }

    void LateUpdate() override;

private:
    bool facing_ = false;
};

} // namespace content
