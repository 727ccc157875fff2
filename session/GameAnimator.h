#pragma once
// The presentation around a level: the start animation (the sphere appears, the view spins
// while the sphere is scrambled, then settles), the running timer and move count, and the
// win sequence on the fixed step. The start animation itself is a timeline on the animator
// of the same object, started by the triggers "Reset" and "Disassemble"; it calls
// ActivateSphere, StartAnimation, RotateRandomSphereGroup and StopAnimations.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Levels.h"
#include "platform/engine/scene/Component.h"

class Sphere;
class CameraBehaviour;
class UIMainMenu;
class UIProModeToggle;
class UIGlowAnimation;
namespace engine {
class Animator;
class GameObject;
class Text;
class Transform;
}

class GameAnimator : public engine::Component {
public:
    ::Sphere* Sphere = nullptr;
    ::CameraBehaviour* CameraBehaviour = nullptr;
    ::UIMainMenu* UIMainMenu = nullptr;
    ::UIProModeToggle* UIProModeToggle = nullptr;
    engine::Transform* CameraRotationAnchor = nullptr;
    float RotationSpeed = 0.0f;          // degrees per second
    float LastRotationMinSpeed = 0.0f;   // degrees per second
    float LastRotationSnapAngle = 0.0f;  // degrees
    engine::GameObject* LightFX = nullptr;
    float AssembledGOsDelay = 0.0f;            // seconds
    float StatisticsDelay = 0.0f;              // seconds
    float AssembledSecondRotationSpeed = 0.0f;  // degrees per fixed step
    engine::Text* TimeText = nullptr;
    engine::Text* ProMovesText = nullptr;
    engine::GameObject* CongratulationsLabel = nullptr;
    engine::GameObject* ContinueButton = nullptr;
    engine::Text* UnlockLabel = nullptr;
    float UnlockLabelDelay = 0.0f;  // seconds
    engine::GameObject* RetryButton = nullptr;
    engine::GameObject* ShareButton = nullptr;
    bool EndOnGotAssembled = true;
    // Less motion: the start animation scrambles with the view still, and the win glows
    // still instead of spinning the view.
    bool ReducedMotion = false;
    // By level index: what a first win there says it opened; empty for none.
    std::array<std::string, Levels::Size> UnlockTexts{};
    UIGlowAnimation* ButtonGlowAnimation = nullptr;
    std::array<UIGlowAnimation*, Levels::Size> SpheresGlowAnimations{};
    // How long a new scramble waits for the leaderboard's solve ticket (real seconds); after
    // that the sphere is scrambled here and its solve counts on this device only.
    float TicketWaitSeconds = 2.0f;
    // A run's own seed: each new scramble comes from it and the level alone, the same on
    // every run, and never from a solve ticket, so its solves count on this device only.
    std::optional<uint64_t> ScrambleSeed;
    int SeededTurns = 0;  // the start animation's turns

    // The win's statistics are up (or, after a tutorial's solve, would have been).
    bool StatisticsShown() const { return _statisticsShown; }
    bool Animating() const { return animations; }
    // The start animation is held until the solve ticket comes or the wait runs out.
    bool WaitingForTicket() const { return waitingForTicket_; }

    void Awake() override;
    void Start() override;
    // Sets the glows from the stored flags again (after a restored backup).
    void ReadGlows();
    void Update() override;
    void FixedUpdate() override;
    // Every frame while the view spins: in the start animation and after a win.
    engine::FrameRequest FrameWanted() const override {
        return animating || _finishAnimStarted || waitingForTicket_ ? engine::FrameRequest::Now() : engine::FrameRequest::None();
    }

    void Reset(bool animate);
    void StartAnimations();
    void ActivateSphere();
    void StartAnimation() { animating = true; }
    void RotateRandomSphereGroup();
    void StopAnimations() { lastRotation = true; }

    // The timer text: "mm:ss", or "mm:ss:mmm" in pro mode; milliseconds rounded first.
    static std::string FormatTime(double seconds, bool proMode);

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void settleStep();
    void writeHud();
    void winStep();
    void beginWin();
    void requestTicket();
    void releaseTicketWait();

    engine::Animator* animator_ = nullptr;
    bool proMode = false;
    float rotationSpeed = 0.0f;
    bool lastRotation = false;
    bool animating = false;
    bool animations = false;
    float _startRotationTime = 0.0f;
    bool _finishAnimStarted = false;
    bool _assembledShown = false;
    bool _statisticsShown = false;
    // A tutorial's solve is neither submitted nor asked about: its statistics would never come.
    bool tutorialWin_ = false;
    bool waitingForTicket_ = false;
    float ticketWaited_ = 0.0f;
    int ticketRequest_ = 0;  // answers to an older request are ignored
};
