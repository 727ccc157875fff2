// When the real game asks for its next frame, after the frame just run: a backend that
// rests between frames must not miss a step of anything that moves, and must be able to
// rest when nothing does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/FrameRequest.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/Tweens.h"
#include "content/MenuSphere.h"
#include "tests/support/GameHarness.h"
#include "platform/engine/widgets/Image.h"
#include "ui/GamePrefs.h"
#include "ui/UIGlowAnimation.h"
#include "ui/UIMenuSphere.h"

using engine::FrameRequest;
using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

const char* kindName(FrameRequest::Kind k) {
    return k == FrameRequest::Kind::None ? "none" : k == FrameRequest::Kind::Now ? "now" : "at a time";
}

struct Case {
    std::string name;
    // Stored progress before the game starts.
    std::function<void()> progress;
    // What happens after the menu has settled; the request is read after it.
    std::function<void(GameHarness&)> act;
    FrameRequest::Kind expected;
    // For a request at a time: seconds after the last frame's start it must fall in.
    double earliest = 0.0, latest = 0.0;
    // The menu's sphere turns: its steps come before most waits, so the other cases hold
    // it still to see what they ask.
    bool menuSphereTurns = false;
};

void wonFirstTwo() {
    for (int i = 0; i < 2; ++i) {
        GamePrefs::SetTutorial(i, true);
        GamePrefs::SetRegular(i, true);
    }
    GamePrefs::SetLastAssembledType(2);
}

engine::Component* anyComponent(GameHarness& h, const std::string& object) {
    engine::GameObject* o = h.eng->scene().Find(object, true);
    return o && !o->components().empty() ? o->components().front().get() : nullptr;
}

TEST(FramesWanted, FollowWhatTheGameIsDoing) {
    constexpr double Step = 1.0 / 12.0, Frame = 1.0 / 60.0;
    constexpr double MenuStep = 1.0 / content::MenuSphereValues::FramesPerSecond;
    const Case cases[] = {
        {"the menu standing still", {}, [](GameHarness&) {}, FrameRequest::Kind::None},
        {"the menu's sphere turning", {}, [](GameHarness&) {}, FrameRequest::Kind::At, 0.0, MenuStep + 1e-6, true},
        {"a finger held on the menu", {}, [](GameHarness& h) {
             h.backend.PointerDown(0, {5, 5});
             h.Frames(3);
         }, FrameRequest::Kind::Now},
        {"the frame after the finger lifts", {}, [](GameHarness& h) {
             h.backend.PointerDown(0, {5, 5});
             h.Frames(3);
             h.backend.PointerUp(0, {5, 5});
             h.Frames(3);
         }, FrameRequest::Kind::None},
        {"a key arriving", {}, [](GameHarness& h) {
             h.backend.KeyDown(engine::KeyCode::Space);
             h.Frames(1);
         }, FrameRequest::Kind::Now},
        // A leaderboard answer or an ad, handed over from their threads.
        {"work posted for the main thread", {}, [](GameHarness& h) { h.eng->MainThread().Post([] {}); },
         FrameRequest::Kind::Now},
        {"a panel opening", {}, [](GameHarness& h) { ASSERT_TRUE(h.Run("press \"Menu Statistics Button\"\n")); },
         FrameRequest::Kind::Now},
        {"a value tween running", {}, [](GameHarness& h) {
             engine::Tweens::Float(0.0f, 1.0f, 2.0f, [](float) {});
             h.Frames(5);
         }, FrameRequest::Kind::Now},
        {"a tween waiting out its delay of real time", {}, [](GameHarness& h) {
             engine::Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {}).SetDelay(0.2f).SetIgnoreTimeScale();
             h.Frames(1);
         }, FrameRequest::Kind::At, 0.15, 0.2 + 1e-6},
        // Game time moves at most a third of a second a frame, so a later call is met in steps.
        {"a delayed call in game time", {}, [](GameHarness& h) {
             anyComponent(h, "Start Button")->Invoke("later", [] {}, 2.0f);
             h.Frames(1);
         }, FrameRequest::Kind::At, 1.0 / 3.0 - 1e-6, 1.0 / 3.0 + 1e-6},
        {"a delayed call in real time", {}, [](GameHarness& h) {
             anyComponent(h, "Start Button")->Invoke("later", [] {}, 2.0f, engine::TimeBase::Real);
             h.Frames(1);
         }, FrameRequest::Kind::At, 2.0 - Frame - 1e-6, 2.0 + 1e-6},
        // A newly won level's sphere and button glow in steps of the game clock.
        {"a glow waiting for its step", [] {
             wonFirstTwo();
             GamePrefs::SetGlow(1, true);
         }, [](GameHarness&) {}, FrameRequest::Kind::At, 0.0, Step + 1e-6},
        {"a level's clock running", wonFirstTwo, [](GameHarness& h) {
             ASSERT_TRUE(h.Run("press \"Play Button\"\n"));
             ASSERT_TRUE(h.UntilPlayable());
             h.Seconds(1.0f);
         }, FrameRequest::Kind::Now},
        {"a level in the pause menu", wonFirstTwo, [](GameHarness& h) {
             ASSERT_TRUE(h.Run("press \"Play Button\"\n"));
             ASSERT_TRUE(h.UntilPlayable());
             ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 2 realtime\n"));
         }, FrameRequest::Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPreferences prefs;
        if (c.progress) c.progress();
        content::GameSceneOptions options;
        options.scrambleTurns = 2;
        GameHarness h(options);
        h.game.menuSphere->Turning = c.menuSphereTurns;
        h.Seconds(3.0f);
        c.act(h);
        // The harness's clock has moved on to the next frame's start.
        const double lastFrame = h.backend.Now() - Frame;
        const FrameRequest r = h.eng->FrameWanted();
        EXPECT_EQ(kindName(r.kind), std::string(kindName(c.expected)));
        if (c.expected == FrameRequest::Kind::At && r.kind == FrameRequest::Kind::At) {
            EXPECT_GE(r.at - lastFrame, c.earliest);
            EXPECT_LE(r.at - lastFrame, c.latest);
        }
    }
}

// A glow run only by its requests: a frame at each step and none between, and its
// opacity changes at every one of them, as it does at 60 frames a second.
TEST(FramesWanted, AGlowRunByItsRequestsStepsAsOnEveryFrame) {
    ScopedPreferences prefs;
    wonFirstTwo();
    GamePrefs::SetGlow(1, true);
    GameHarness h;
    h.game.menuSphere->Turning = false;
    h.Seconds(3.0f);
    std::vector<engine::Image*> glows;
    h.eng->scene().ForEachObject([&](engine::GameObject& o) {
        if (auto* g = o.GetComponent<UIGlowAnimation>(); g && g->isActiveAndEnabled())
            if (auto* image = o.GetComponent<engine::Image>()) glows.push_back(image);
    });
    ASSERT_FALSE(glows.empty()) << "a won level glows in the menu";
    int frames = 0, changes = 0;
    float alpha = glows.front()->color.a;
    const double start = h.backend.Now();
    while (h.backend.Now() - start < 1.0 && frames < 200) {
        const FrameRequest r = h.eng->FrameWanted();
        ASSERT_EQ(kindName(r.kind), std::string("at a time")) << "after " << frames << " frames";
        // The clock jumps to the requested time; the backend adds a frame's time after it.
        h.backend.AdvanceClock(std::max(0.0, r.at - h.backend.Now()));
        h.eng->Frame();
        h.backend.Step();
        ++frames;
        if (glows.front()->color.a != alpha) ++changes;
        alpha = glows.front()->color.a;
    }
    EXPECT_GE(changes, 11) << "twelve steps a second";
    EXPECT_LE(frames, 14) << "a frame for each step and none between";
}

} // namespace
