#pragma once
// Until the menu and level flow exist, the game opens straight on one sphere: it is
// scrambled by random turns, played with undo on a key (U, Z or Backspace), and when
// it is solved its state goes to the log and the "Solved" panel opens. Space scrambles again.
#include <string>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/time/Routine.h"

class CameraBehaviour;
class Sphere;
namespace engine {
class AudioSource;
class GameObject;
class PanelTween;
class Text;
}

class QuickPlay : public engine::Component {
public:
    Sphere* sphere = nullptr;
    CameraBehaviour* cameraBehaviour = nullptr;
    int ScrambleTurns = 20;
    engine::Text* TimeText = nullptr;
    engine::Text* MovesText = nullptr;
    engine::PanelTween* SolvedPanel = nullptr;
    engine::GameObject* LightFX = nullptr;
    engine::AudioSource* WinSource = nullptr;

    bool scrambling() const { return scrambling_; }
    bool solved() const { return solved_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Back to the solved sphere, then a fresh scramble.
    void NewGame();
    void Undo();

    bool InspectField(std::string_view field, std::string& out) const override;

    static std::string FormatTime(float seconds);

private:
    engine::Routine scramble();

    bool scrambling_ = false;
    bool solved_ = false;
    engine::RoutineHandle routine_{};
};
