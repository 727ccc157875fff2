/*
 * Drives what the player sees around a level, from the spinning start to the win. Reset clears the
 * round before and, when animating, fires the timeline, whose calls raise the flags that Update
 * acts on; settleStep then ends the spin and gives input back. FixedUpdate watches for the
 * assembled sphere, runs beginWin once to store the records, and then lets winStep reveal labels
 * and buttons by elapsed time. Start and win turn the same camera anchor. A Reset has to come
 * between two wins, since it alone clears the win's flags.
 */
#include "session/GameAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Levels.h"
#include "core/Sphere.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/Animator.h"
#include "platform/engine/tween/Tweens.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Analytics.h"
#include "platform/services/PlayerPrefs.h"
#include "session/CameraBehaviour.h"
#include "session/SaveLoadController.h"
#include "session/SphereInnerColorController.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"
#include "session/WinSound.h"
#include "stats/LeaderboardClient.h"
#include "stats/StatisticsController.h"
#include "ui/Ads.h"
#include "ui/GamePrefs.h"
#include "ui/UIGlowAnimation.h"
#include "ui/UIMainMenu.h"
#include "ui/UIProModeToggle.h"

namespace {
// beginWin tags the bloom tween with this id and Reset kills it by the same id.
constexpr const char* BloomTweenId = "BloomAnimation";

void setActive(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

void GameAnimator::Awake() {
    engine::QualitySettings::setVSyncCount(0);
    engine::QualitySettings::setMaxQueuedFrames(0);
    engine::Application::setTargetFrameRate(200);
    animator_ = gameObject().GetComponent<engine::Animator>();
}

// Writes both on and off, unlike Start, which only switches glows on: after a restore a lit glow
// may have to go out. The button glows when at least one sphere does.
void GameAnimator::ReadGlows() {
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const bool on = GamePrefs::Glow(i) == 1;
        any = any || on;
        if (SpheresGlowAnimations[static_cast<size_t>(i)]) SpheresGlowAnimations[static_cast<size_t>(i)]->setEnabled(on);
    }
    if (ButtonGlowAnimation) ButtonGlowAnimation->setEnabled(any);
}

void GameAnimator::Start() {
    for (int i = 0; i < Levels::Count; ++i) {
        if (GamePrefs::Glow(i) != 1) continue;
        if (ButtonGlowAnimation) ButtonGlowAnimation->setEnabled(true);
        if (SpheresGlowAnimations[static_cast<size_t>(i)]) SpheresGlowAnimations[static_cast<size_t>(i)]->setEnabled(true);
    }
}

// The flag animations covers the whole start, from here until settleStep, while animating is
// raised later by the timeline and covers only the spin.
void GameAnimator::StartAnimations() {
    if (Sphere) Sphere->Animating = true;
    if (CameraBehaviour) CameraBehaviour->animating = true;
    animations = true;
}

void GameAnimator::ActivateSphere() {
    if (Sphere) Sphere->gameObject().SetActive(true);
}

void GameAnimator::RotateRandomSphereGroup() {
    if (Sphere) Sphere->RotateRandomGroup();
}

// May come in the middle of a start or a win. The flags are cleared first because StartAnimations
// sets one of them again further down.
void GameAnimator::Reset(bool animate) {
    animations = lastRotation = animating = false;
    if (animator_) animator_->SetTrigger("Reset");
    // Gives the animator its speed back if a wait still held it at zero; otherwise a restart
    // without animation would leave the timeline stopped.
    releaseTicketWait();
    // Makes an answer still on its way stale: with request 4 out, the count becomes 5 and the
    // callback for 4 returns without touching the new round.
    ++ticketRequest_;
    if (animate) {
        if (animator_) animator_->SetTrigger("Disassemble");
        StartAnimations();
        // Hidden until the timeline calls ActivateSphere.
        if (Sphere) Sphere->gameObject().SetActive(false);
        requestTicket();
    } else if (Sphere) {
        // A win froze the sphere; a level that starts again without the start animation
        // (a saved game, a tutorial's arrangement, no scramble) must take input again.
        Sphere->Animating = false;
    }
    _finishAnimStarted = _assembledShown = _statisticsShown = tutorialWin_ = false;
    if (CameraRotationAnchor) {
        // The tween goes first, or it would turn the anchor away again after the rotation is set.
        engine::Tweens::KillTarget(CameraRotationAnchor);
        // The win turns the anchor; a level begins from the view at rest, with the rig
        // under it reset by the camera.
        CameraRotationAnchor->setRotation(engine::Quaternion::identity());
    }
    if (LightFX) {
        LightFX->SetActive(false);
        engine::Tweens::KillTarget(&LightFX->transform());
        LightFX->transform().setLocalScale(engine::Vector3::one());
    }
    // Killed before the intensity is cleared, for the same reason as the tweens above.
    engine::Tweens::Kill(BloomTweenId);
    if (CameraBehaviour && CameraBehaviour->Bloom) CameraBehaviour->Bloom->intensity = 0.0f;
    setActive(CongratulationsLabel, false);
    if (UnlockLabel) UnlockLabel->gameObject().SetActive(false);
    setActive(ContinueButton, false);
    setActive(RetryButton, false);
    setActive(ShareButton, false);
    rotationSpeed = 0.0f;
    if (SphereInnerColorController::Instance) SphereInnerColorController::Instance->Reset();
}

// Only a real request holds the timeline; with a run seed, or without a service, it plays on at
// once. The seed is offset by the level, so a run seed of 100 gives 102 at level index 2.
void GameAnimator::requestTicket() {
    LeaderboardClient* client = LeaderboardClient::I;
    SphereSwitcher* switcher = SphereSwitcher::Instance;
    if (ScrambleSeed) {
        if (Sphere && switcher)
            Sphere->UseScrambleSeed(*ScrambleSeed + static_cast<uint64_t>(Levels::Index(switcher->CurrentSphereType)),
                                    SeededTurns);
        return;
    }
    if (!client || !client->HasService() || !Sphere || !switcher) return;
    const int level = Levels::Index(switcher->CurrentSphereType);
    // Set before the request, because the callback drops an answer when no wait is on, and that
    // would include one delivered within the call itself.
    waitingForTicket_ = true;
    ticketWaited_ = 0.0f;
    if (animator_) animator_->speed = 0.0f;
    ::Sphere* sphere = Sphere;
    client->RequestSolveTicket(level, [this, sphere, asked = ticketRequest_](std::optional<LeaderboardClient::SolveTicket> t) {
        // Too late (the scramble began without it) or for a level since left: not used.
        if (asked != ticketRequest_ || !waitingForTicket_ || sphere != Sphere) return;
        // An empty answer still ends the wait; the sphere is then scrambled without a ticket's
        // seed.
        if (t) {
            sphere->UseScrambleSeed(t->Seed, t->Turns);
            sphere->Record.Ticket = t->Text;
        }
        releaseTicketWait();
    });
}

// Shared by the answer, the timeout and Reset. The early return leaves the animator's speed alone
// when no wait is on.
void GameAnimator::releaseTicketWait() {
    if (!waitingForTicket_) return;
    waitingForTicket_ = false;
    if (animator_) animator_->speed = 1.0f;
}

void GameAnimator::Update() {
    if (waitingForTicket_) {
        // Unscaled time, so a pause does not stretch the wait.
        ticketWaited_ += engine::Time::unscaledDeltaTime();
        if (ticketWaited_ >= TicketWaitSeconds) releaseTicketWait();
    }
    if (animating) {
        settleStep();
        return;
    }
    // Once a win has begun the texts are left alone and keep the final time and moves.
    if (!_finishAnimStarted) writeHud();
}

void GameAnimator::settleStep() {
    // A floor under the speed once the timeline has asked for the end, so that the view does not
    // creep towards its rest angle.
    if (lastRotation && RotationSpeed < LastRotationMinSpeed) RotationSpeed = LastRotationMinSpeed;
    if (CameraRotationAnchor && !ReducedMotion)
        CameraRotationAnchor->Rotate(engine::Vector3::up(), RotationSpeed * engine::Time::deltaTime(), engine::Space::Self);
    if (!lastRotation) return;
    // Without an anchor the angle is zero, which is under any positive snap angle, so the level
    // begins at once. Setting the identity below takes up the small rest of the turn.
    const engine::Vector3 e = CameraRotationAnchor ? CameraRotationAnchor->eulerAngles() : engine::Vector3{};
    // A still view has nothing to settle: the level begins once the scramble is done.
    if (!ReducedMotion && e.magnitude() >= LastRotationSnapAngle) return;
    lastRotation = animating = animations = false;
    if (TimeText) TimeText->gameObject().SetActive(GamePrefs::TimerOn() == 1);
    if (ProMovesText) ProMovesText->gameObject().SetActive(GamePrefs::ProModeOn() == 1);
    if (Sphere) Sphere->Animating = false;
    if (CameraBehaviour) CameraBehaviour->animating = false;
    if (CameraRotationAnchor) CameraRotationAnchor->setRotation(engine::Quaternion::identity());
}

// NaN becomes zero before the clamp, because clamp would pass it through and llround has no
// defined result for it.
std::string GameAnimator::FormatTime(double seconds, bool pro) {
    // Rounded to the millisecond before splitting, so 59.9996 s reads a full minute.
    // Clamped to the clock's range first: a loaded 1e30 s must not overflow the rounding.
    const double shown = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, static_cast<double>(Sphere::MaximumTimeElapsed));
    const long long total = std::llround(shown * 1000.0);
    // 59.9996 s is 60000 ms here and reads 01:00. 75.25 s is 75250 ms: m is 1, s is 75 % 60 = 15
    // and ms is 250, shown as 01:15:250 in pro mode and 01:15 otherwise.
    const long long m = total / 60000, s = (total / 1000) % 60, ms = total % 1000;
    char buf[48];
    if (pro) std::snprintf(buf, sizeof buf, "%02lld:%02lld:%03lld", m, s, ms);
    else std::snprintf(buf, sizeof buf, "%02lld:%02lld", m, s);
    return buf;
}

void GameAnimator::writeHud() {
    if (!Sphere) return;
    const bool pro = GamePrefs::ProModeOn() != 0;
    if (TimeText) TimeText->text = FormatTime(static_cast<double>(Sphere->TimeElapsed), pro);
    if (pro && ProMovesText) ProMovesText->text = "Moves: " + std::to_string(Sphere->Rotations);
}

void GameAnimator::FixedUpdate() {
    // beginWin leaves this object's animating false, so the test still passes on later steps and
    // the win sequence goes on.
    if (animating || !EndOnGotAssembled || !Sphere || !Sphere->SphereGotAssembled()) return;
    if (!_finishAnimStarted) beginWin();
    winStep();
}

void GameAnimator::beginWin() {
    using engine::Analytics;
    SphereSwitcher* switcher = SphereSwitcher::Instance;
    const int type = switcher ? static_cast<int>(switcher->CurrentSphereType) : 0;
    // Types count from 1, level indexes from 0. Without a switcher level is -1 and the unlock loop
    // below does not run; level 2 goes through 1, 2 and 3, stopping at Levels::Last.
    const int level = type - 1;
    // A kill in the middle of the win must not leave a level won without its solve count
    // or best time: the records reach the disk together.
    engine::PlayerPrefs::Batch records;

    GamePrefs::SetBeatPreviousSphere(true);
    _startRotationTime = engine::Time::time();
    Sphere->Animating = true;
    if (CameraBehaviour) {
        CameraBehaviour->animating = true;
        if (CameraBehaviour->Bloom) CameraBehaviour->Bloom->enabled = true;
    }
    // The bloom's rise and the view's return hang on LightFX: without it neither is started.
    if (LightFX) {
        LightFX->SetActive(true);
        if (!ReducedMotion) engine::Tweens::PunchScale(LightFX->transform(), engine::Vector3::one(), 4.0f, 0, 0.0f);
        engine::BloomSettings* bloom = CameraBehaviour ? CameraBehaviour->Bloom : nullptr;
        engine::Tweens::Float(0.0f, 1.0f, 2.0f, [bloom](float v) {
            if (bloom) bloom->intensity = v;
        }).SetId(BloomTweenId);
        if (CameraRotationAnchor && !ReducedMotion)
            engine::Tweens::Rotation(*CameraRotationAnchor, engine::Quaternion::identity(), 4.0f);
    }
    if (SphereInnerColorController::Instance) SphereInnerColorController::Instance->StartWinAnimation();
    if (Tutorial* running = Tutorial::CurrentTutorial) running->Stop(true);
    // This only rises, so winning an easier level again keeps the furthest one.
    if (type >= 1 && GamePrefs::LastAssembledType() < type) GamePrefs::SetLastAssembledType(type);

    // Every level up to the next one opens, in order, so the last opened is proposed.
    if (UIMainMenu)
        for (int next = 1; next <= level + 1 && next <= Levels::Last; ++next) UIMainMenu->UnlockLevel(next);
    if (type >= static_cast<int>(Levels::ProModeUnlockType) && UIProModeToggle) UIProModeToggle->UnlockProMode();

    // Read before the flags are written below, since SetTutorial would turn the answer to false.
    const bool tutorialWin = Levels::HasTutorial(level) && GamePrefs::Tutorial(level) != 1;
    tutorialWin_ = tutorialWin;
    if (tutorialWin) {
        // Type 2 marks tutorials 0 and 1, so the next win on this level takes the other branch and
        // counts as a solve.
        for (int i = 0; i < type; ++i) GamePrefs::SetTutorial(i, true);
    } else if (Levels::Contains(level)) {
        for (int i = 0; i < Levels::TutorialCount; ++i) GamePrefs::SetTutorial(i, true);
        // Has to be read before SetRegular below; after it a first win could not be told from a
        // repeat.
        if (GamePrefs::Regular(level) == 0) {
            if (ButtonGlowAnimation) ButtonGlowAnimation->setEnabled(true);
            if (UIGlowAnimation* g = SpheresGlowAnimations[static_cast<size_t>(level)]) g->setEnabled(true);
            GamePrefs::SetGlow(level, true);
        }
        GamePrefs::SetRegular(level, true);
        GamePrefs::SetRegularPlus(level, true);
        if (UIMainMenu) UIMainMenu->WinLevel(level);
        if (StatisticsController::I) StatisticsController::I->UpdateStatistics(level);
        const int32_t solves = GamePrefs::RegularSolves(level) + 1;
        GamePrefs::SetRegularSolves(level, solves);
        Analytics::CustomEvent("sphereSolved", {{"sphere", level},
                                                {"proMode", GamePrefs::ProModeOn()},
                                                {"time", Sphere->TimeElapsed},
                                                {"moves", Sphere->Rotations},
                                                {"solves", solves}});
        bool allSolved = true;
        for (int i = 0; i < Levels::Count; ++i) allSolved = allSolved && GamePrefs::Regular(i) != 0;
        // This win's own flag is already set, so the level that completes the set is included. The
        // stored flag keeps the event from being sent again.
        if (GamePrefs::Gamemaster() == 0 && allSolved) {
            GamePrefs::SetGamemaster(true);
            Analytics::CustomEvent("allSpheresSolved", {{"sphere", level}});
        }
    }
    if (switcher && switcher->SaveLoadController) switcher->SaveLoadController->ResetSave();
    // From here FixedUpdate goes straight to winStep; without this the solve would be counted
    // again on each fixed step.
    _finishAnimStarted = true;
    // Kept from the moment of the win, so a later switch of the mode does not change which button
    // winStep offers.
    proMode = GamePrefs::ProModeOn() == 1;
    WinSound::IPlay();
}

void GameAnimator::winStep() {
    const float e = engine::Time::time() - _startRotationTime;
    // This delay holds back the turn and everything below it, so a shorter StatisticsDelay brings
    // nothing forward.
    if (e <= AssembledGOsDelay) return;
    SphereSwitcher* switcher = SphereSwitcher::Instance;
    const int level = Levels::Index(switcher ? switcher->CurrentSphereType : LevelType::None);

    // The speed is in degrees per fixed step. With a step of 0.02 s it grows by 0.04 each time and
    // needs 25 steps to reach 1.0.
    if (rotationSpeed < AssembledSecondRotationSpeed)
        rotationSpeed = std::min(rotationSpeed + 2.0f * engine::Time::fixedDeltaTime(), AssembledSecondRotationSpeed);
    if (CameraRotationAnchor && !ReducedMotion)
        CameraRotationAnchor->Rotate(engine::Vector3::up(), rotationSpeed, engine::Space::Self);

    if (!_assembledShown) {
        setActive(CongratulationsLabel, true);
        // After the hardest level nothing is left to continue to but a retry in pro mode.
        if (level == Levels::Last && !proMode) setActive(RetryButton, true);
        else setActive(ContinueButton, true);
        _assembledShown = true;
    }
    if (!_statisticsShown && e > StatisticsDelay) {
        // After a tutorial's solve nothing is shown, yet the banner still goes and the flag is
        // still set, so StatisticsShown turns true either way.
        if (!tutorialWin_) {
            if (StatisticsController::I) StatisticsController::I->ShowStatistics();
            setActive(ShareButton, true);
        }
        if (Ads::I) Ads::I->HideBanner();
        _statisticsShown = true;
    }
    // An ordinary win has already set the regular flag in beginWin, so this holds only after a
    // tutorial's win on a level not yet solved outside it.
    if (e > UnlockLabelDelay && Levels::Contains(level) && *Levels::At(level).UnlockText &&
        GamePrefs::Regular(level) == 0 && UnlockLabel) {
        UnlockLabel->text = UnlockTexts[static_cast<size_t>(level)];
        UnlockLabel->gameObject().SetActive(true);
    }
}

bool GameAnimator::InspectField(std::string_view field, std::string& out) const {
    if (field == "animations") out = engine::InspectFormat::Of(animations);
    else if (field == "animating") out = engine::InspectFormat::Of(animating);
    else if (field == "winStarted") out = engine::InspectFormat::Of(_finishAnimStarted);
    else if (field == "statisticsShown") out = engine::InspectFormat::Of(_statisticsShown);
    else if (field == "ReducedMotion") out = engine::InspectFormat::Of(ReducedMotion);
    else return false;
    return true;
}
