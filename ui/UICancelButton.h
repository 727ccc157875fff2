#pragma once
// The undo button: its panel is open exactly while a turn can be undone.
#include <functional>

#include "platform/engine/scene/Component.h"

class Sphere;
namespace engine {
class PanelTween;
}

class UICancelButton : public engine::Component {
public:
    engine::PanelTween* Tween = nullptr;
    // The sphere being played, or none in the menu (set by the level flow).
    std::function<Sphere*()> CurrentSphere;

    void Update() override;
    // The button's press.
    void Cancel();

private:
    Sphere* current() const { return CurrentSphere ? CurrentSphere() : nullptr; }
};
