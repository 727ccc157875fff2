#pragma once
// The help overlay and its button. While the overlay is up the game stands still: the time
// scale is 0, the sphere and the camera ignore the player (HelpActive), and once the
// overlay's panels have opened the real sphere is hidden behind the level's demonstration
// sphere, which comes down into its place.
#include <array>
#include <functional>
#include <vector>

#include "core/Levels.h"
#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"

class Sphere;
namespace engine {
class CanvasGroup;
class GameObject;
class PanelTween;
}

class UIHelpButton : public engine::Component {
public:
    static constexpr float StartHeight = 7.1f;
    static constexpr float DurationDivisor = 1.1f;
    static constexpr float VisibilityDivisor = 1.35f;

    engine::PanelTween* HelpButtonTween = nullptr;
    engine::GameObject* Help = nullptr;
    std::array<engine::GameObject*, Levels::Size> HelpSpheres{};  // by level index, each initially inactive
    // Where the scene leaves a model sphere to be made the first time the overlay opens on
    // its level (its entry above is null until then): makes it, inactive, by level index.
    std::function<engine::GameObject*(int)> MakeHelpSphere;
    // Play-screen layers the overlay hides while it is up (the play display with a
    // tutorial's hints): a plate half under its title and arrows over the model sphere
    // would only confuse.
    std::vector<engine::CanvasGroup*> HiddenWhileOpen;

    // What the level flow knows, handed in by the scene: the sphere being played (none in
    // the menu), its type (1..3, 0 in the menu), and the camera's forgetting of its touch.
    std::function<Sphere*()> CurrentSphere;
    std::function<int()> CurrentSphereType;
    std::function<void()> PauseCamera;

    bool CanHelp() const;
    // The level's model sphere (by level index), made now if it was left for later.
    engine::GameObject* HelpSphere(int level);

    void ShowHelp();
    void HideHelp();

    void Start() override;
    void Update() override;

    const std::vector<engine::PanelTween*>& HelpTweens() const { return helpTweens; }

private:
    engine::Routine showHelp(float duration);
    void hideSphere();
    void hideHelp();
    Sphere* currentSphere() const { return CurrentSphere ? CurrentSphere() : nullptr; }
    engine::GameObject* helpSphereOfCurrent();
    void showCovered(bool shown);

    std::vector<engine::PanelTween*> helpTweens;
    engine::RoutineHandle routine_;
};
