#pragma once
// Knows which sphere is being played; everyone reaches it through Instance. Starts a level
// (saved game or scramble, tutorial when due), restarts it, ends it, and reports each step
// as a usage event.
#include <array>
#include <functional>
#include <vector>

#include "core/GateFlags.h"
#include "core/Levels.h"
#include "platform/engine/scene/Component.h"

class Sphere;
class Tutorial;
class GameAnimator;
class CameraBehaviour;
class PauseController;
class SaveLoadController;
class UIProModeToggle;
class UIMainMenu;
namespace engine {
class GameObject;
}

class SphereSwitcher : public engine::Component {
public:
    using SphereType = LevelType;

    inline static SphereSwitcher* Instance = nullptr;

    SphereType CurrentSphereType = SphereType::None;
    ::Sphere* CurrentSphere = nullptr;
    bool Scramble = true;

    // The scene's spheres and tutorials by level index, set when the scene is built; a
    // level without a tutorial has none.
    std::array<::Sphere*, Levels::Size> Spheres{};
    std::array<::Tutorial*, Levels::Size> Tutorials{};
    ::Sphere*& Sphere2Colors = Spheres[0];
    ::Sphere*& Sphere4Colors = Spheres[1];
    ::Sphere*& Sphere8Colors = Spheres[2];
    ::Tutorial*& Tutorial2Colors = Tutorials[0];
    ::Tutorial*& Tutorial4Colors = Tutorials[1];
    // Makes a level's sphere not made with the scene, setting it in Spheres; without it
    // a level whose sphere is missing has none.
    std::function<::Sphere*(int level)> MakeSphere;
    // Element 0 the timer display, element 1 the moves display.
    std::vector<engine::GameObject*> HideWhileScrambling;
    ::GameAnimator* GameAnimator = nullptr;
    ::CameraBehaviour* CameraBehaviour = nullptr;
    ::PauseController* PauseController = nullptr;
    ::SaveLoadController* SaveLoadController = nullptr;
    ::UIProModeToggle* UIProModeToggle = nullptr;
    ::UIMainMenu* UIMainMenu = nullptr;

    static int LevelIndex(SphereType type) { return Levels::Index(type); }
    // Only levels with a tutorial have one pending.
    static bool TutorialPending(SphereType type);

    void SwitchToType(SphereType type);
    void SaveAndSwitchToType(SphereType type);
    void ClearAndSwitchToType(SphereType type);
    void SwitchTo2Colors() { SaveAndSwitchToType(SphereType::TwoColors); }
    void SwitchTo4Colors() { SaveAndSwitchToType(SphereType::FourColors); }
    void SwitchTo8Colors() { SaveAndSwitchToType(SphereType::EightColors); }
    void switchTo2Colors() { show(SphereOf(SphereType::TwoColors), SphereType::TwoColors); }
    void switchTo4Colors() { show(SphereOf(SphereType::FourColors), SphereType::FourColors); }
    void switchTo8Colors() { show(SphereOf(SphereType::EightColors), SphereType::EightColors); }
    // The sphere of a level type (made now if it was left for first need), none for None
    // or a type past the table.
    ::Sphere* SphereOf(SphereType type) const;
    void HideAllSpheres();
    void ResetCurrentSphere();
    void RetryInProMode();
    void SaveAndStop();
    void Continue();
    void ReturnToMenu();
    void ShowVideoAd();
    void ShowBanner();
    void SimulateWin();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool hasFocus) override;

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void show(::Sphere* sphere, SphereType type);
    void startTutorial();
    void stopRunningTutorial();
    // Steps 1-3 of leaving a level: the play-session records and the exit event.
    void endPlaySession(const char* eventName);
    // Every way out of a level ends here, so nothing of a win outlives it: the win
    // sequence, its statistics and jingle, a running tutorial, the spheres and the banner.
    void leaveLevel();
};
