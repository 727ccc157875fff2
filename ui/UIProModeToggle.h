#pragma once
// The pro-mode switches. Pro mode stays locked (switches greyed and inert) until the
// hardest level has been solved once.
#include <functional>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/scene/Component.h"

class Sphere;
namespace engine {
class GameObject;
class Image;
class Toggle;
}

class UIProModeToggle : public engine::Component {
public:
    static constexpr engine::Color AvailableColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color LockedColor{1.0f, 1.0f, 1.0f, 0.5f};

    // The play screen's moves display, shown while pro mode is on.
    engine::GameObject* ProModeGO = nullptr;
    // Every pro-mode switch; on means pro mode on.
    std::vector<engine::Toggle*> Toggles;
    std::vector<engine::Image*> ProModeToggleImages;
    // Texts that tell how to unlock pro mode: shown only while it is locked.
    std::vector<engine::GameObject*> LockedNotes;
    // The sphere being played, or none in the menu (set by the level flow).
    std::function<Sphere*()> CurrentSphere;

    // Adds a switch (and the image that shows whether it is available), shows it in the
    // current state and makes its changes call ToggleProMode.
    void Bind(engine::Toggle* toggle, engine::Image* image = nullptr);
    void BindLockedNote(engine::GameObject* note);

    void Start() override;
    // Reads the setting and the lock again (after a restored backup).
    void ReadSetting();

    void ToggleProMode(bool value);
    // Leaves the display alone while the sphere's start or win animation runs: the
    // animation's end sets it from the stored value.
    void toggleProMode(bool value);
    void HideProMode();
    void UnlockProMode();
    // At every launch: unlocks once the hardest level has been solved.
    void ShowProMode();

    bool Locked() const { return locked_; }

private:
    void setAvailable(bool available);
    bool locked_ = false;
};
