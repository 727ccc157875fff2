// The game as it opens today, on the headless engine: the sphere scrambles itself through
// random turns, the undo key takes back a move, and a solve is logged with the state.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "content/SoundLoader.h"
#include "core/Sphere.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/time/Time.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/Random.h"
#include "session/CameraBehaviour.h"
#include "session/QuickPlay.h"
#include "tests/support/LogCapture.h"
#include "ui/UIMainMenu.h"

namespace {

class QuickPlayTest : public ::testing::Test {
protected:
    engine::HeadlessBackend backend{720, 1280, 1.0 / 60.0};
    engine::Engine eng{backend};
    content::GameScene game;

    void start(int scrambleTurns) {
        engine::Random::InitState(7);
        content::GameSceneOptions o;
        o.scrambleTurns = scrambleTurns;
        game = content::BuildGameScene(eng.scene(), o);
        game.soundLoader->Finish();
        eng.Frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame();
    }
    // An upward drag on the left piece of the front equator: one quarter turn of a ring.
    void turnOnce() {
        backend.PointerDown(0, {180, 620});
        frames(2);
        for (int i = 1; i <= 40; ++i) {
            backend.PointerMove(0, {180, 620.0f + 7 * i});
            eng.Frame();
        }
        backend.PointerUp(0, {180, 900});
        frames(60);
    }
    void TearDown() override { UIMainMenu::InMenu = true; }
};

TEST_F(QuickPlayTest, OpensOnAScrambledSphereWithTheClockAndMovesAtZero) {
    start(6);
    EXPECT_FALSE(UIMainMenu::InMenu);
    EXPECT_TRUE(game.play->scrambling());
    EXPECT_TRUE(game.sphere.sphere->Animating) << "no play while it scrambles";
    EXPECT_TRUE(game.cameraBehaviour->animating);
    frames(120);
    EXPECT_FALSE(game.play->scrambling());
    EXPECT_FALSE(game.sphere.sphere->Animating);
    EXPECT_FALSE(game.cameraBehaviour->animating);
    EXPECT_EQ(game.sphere.sphere->Rotations, 0);
    EXPECT_FALSE(game.sphere.sphere->SphereAssembled()) << "six random turns leave it scrambled";
    EXPECT_EQ(game.movesText->text, "0 moves");
    // The frame pacing the game asks for.
    EXPECT_EQ(engine::Application::targetFrameRate(), 200);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(engine::QualitySettings::maxQueuedFrames(), 0);
}

TEST_F(QuickPlayTest, UndoKeyTakesBackTheLastMove) {
    start(0);
    const std::string solved = game.sphere.sphere->Save().ToJson();
    turnOnce();
    ASSERT_EQ(game.sphere.sphere->Rotations, 1);
    EXPECT_EQ(game.movesText->text, "1 move");
    backend.KeyPress(engine::KeyCode::U);
    frames(60);
    EXPECT_EQ(game.sphere.sphere->Cancels, 1);
    SphereState back = game.sphere.sphere->Save();
    SphereState start;
    ASSERT_TRUE(SphereState::FromJson(solved, start));
    for (size_t i = 0; i < back.SegmentStates.size(); ++i)
        EXPECT_EQ(back.SegmentStates[i].LocalRotation, start.SegmentStates[i].LocalRotation) << i;
}

TEST_F(QuickPlayTest, ASolveIsLoggedWithTheStateAndLightsTheScene) {
    testing_support::LogCapture log;
    start(0);
    turnOnce();
    EXPECT_FALSE(game.play->solved());
    // Back down on the same slot: the ring returns and the sphere is whole again.
    backend.PointerDown(0, {180, 640});
    frames(2);
    for (int i = 1; i <= 40; ++i) {
        backend.PointerMove(0, {180, 640.0f - 7 * i});
        eng.Frame();
    }
    backend.PointerUp(0, {180, 360});
    frames(60);
    ASSERT_TRUE(game.play->solved());
    EXPECT_NE(log.All().find("Sphere solved in 2 moves"), std::string::npos) << log.All();
    EXPECT_NE(log.All().find("\"SegmentStates\""), std::string::npos);
    EXPECT_TRUE(game.lightFX->activeSelf());
    EXPECT_TRUE(game.camera->bloom.enabled);
    EXPECT_GT(game.camera->bloom.intensity, 0.0f);
    EXPECT_TRUE(game.solvedPanel->isOpen());
    EXPECT_TRUE(game.sphere.sphere->Animating) << "a solved sphere takes no more turns";

    // A new game puts all of it away again.
    game.play->NewGame();
    eng.Frame();
    EXPECT_FALSE(game.play->solved());
    EXPECT_FALSE(game.lightFX->activeSelf());
    EXPECT_FALSE(game.camera->bloom.enabled);
    EXPECT_FALSE(game.solvedPanel->isOpen());
}

} // namespace
