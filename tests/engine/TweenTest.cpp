/*
 * Steps the engine frame by frame and compares the animated value, the callbacks and the kill
 * counts with what the elapsed time calls for. A frame counts as 0.02 s, so 50 frames play one
 * second. Tweens are started through static calls, with ease, delay, identifier and callback
 * chained on, and move only when Frames or eng.Frame runs. Where no ease is set, the values midway
 * are held to bounds and not to exact numbers.
 */
#include <memory>

#include "platform/engine/physics/Material.h"
#include "platform/engine/tween/Tweens.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Tweens;
using engine::Vector3;

class TweenTest : public EngineTest {
protected:
    TweenTest() { eng.Frame(); }  // past the first frame, which has no elapsed time
};

TEST_F(TweenTest, FloatTweenRunsItsDurationAndCompletesOnce) {
    float v = -1.0f;
    int completions = 0;
    Tweens::Float(0.0f, 10.0f, 1.0f, [&](float x) { v = x; }).SetEase(engine::Ease::Linear).OnComplete([&] {
        ++completions;
    });
    // 25 frames are 0.5 s, half way, hence 5. The 49th frame stands at 0.98 s, about 9.8, and the
    // 50th lands on the end value. The five after that show that a finished tween does not report
    // again.
    Frames(25);
    EXPECT_NEAR(v, 5.0f, 1e-3f);
    Frames(24);
    EXPECT_LT(v, 10.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(v, 10.0f);
    Frames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayComesBeforeTheStartValueIsTaken) {
    auto mat = std::make_shared<engine::Material>(engine::Color::black());
    Tweens::MaterialColor(mat, engine::Color::white(), 1.0f).SetDelay(0.5f).SetEase(engine::Ease::Linear);
    // 0.4 s in, still inside the 0.5 s delay, so the tween has not read its start colour yet.
    Frames(20);
    mat->setColor({1.0f, 0.0f, 0.0f, 1.0f});  // changed during the delay: the tween starts from here
    Frames(30);  // delay over, 0.5 s played
    engine::Color c = mat->color();
    // Red to white keeps r at 1 and has g at 0.5 by half time. A start read at creation would run
    // from black and give r = 0.5.
    EXPECT_NEAR(c.r, 1.0f, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    Frames(25);
    EXPECT_EQ(mat->color(), engine::Color::white());
}

struct KillCase {
    const char* what;
    bool byTarget;
};

class TweenKillTest : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

// Either way of killing must stop exactly one tween. The bystander has another identifier and
// another target, so its full run shows that the kill reached no further.
TEST_P(TweenKillTest, KillStopsWithoutCompletingAndLeavesTheValue) {
    auto* target = scene().CreateObject("Anchor");
    auto* bystander = scene().CreateObject("Other");
    bool completed = false;
    Tweens::LocalScale(target->transform(), {3, 3, 3}, 1.0f).SetId("Grow").OnComplete([&] { completed = true; });
    Tweens::LocalScale(bystander->transform(), {3, 3, 3}, 1.0f).SetId("Other");
    Frames(20);
    Vector3 at = target->transform().localScale();
    ASSERT_GT(at.x, 1.0f);
    int killed = GetParam().byTarget ? Tweens::KillTarget(&target->transform()) : Tweens::Kill("Grow");
    EXPECT_EQ(killed, 1);
    // 1.2 s more, past the 0.6 s the killed tween had left: had it survived, it would have reached
    // 3 and called back.
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(target->transform().localScale(), at);
    EXPECT_EQ(bystander->transform().localScale(), Vector3(3, 3, 3));
}

INSTANTIATE_TEST_SUITE_P(Ways, TweenKillTest,
                         ::testing::Values(KillCase{"by identifier", false}, KillCase{"by target", true}),
                         [](const auto& info) { return info.param.byTarget ? "ByTarget" : "ById"; });

TEST_F(TweenTest, CompleteJumpsToTheEndAndCallsBack) {
    float v = 0.0f;
    bool done = false;
    Tweens::Float(0.0f, 1.0f, 5.0f, [&](float x) { v = x; }).SetId("Long").OnComplete([&] { done = true; });
    Frames(3);
    // Only 0.06 s of 5 s has played. No frame runs after Complete, so the end value, the callback
    // and the removal must all happen inside the call.
    EXPECT_EQ(Tweens::Complete("Long"), 1);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Tweens::IsTweening("Long"));
}

struct PunchCase {
    int vibrato;
    float elasticity;
    float duration;
};

class PunchTest : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchTest, PunchSwingsOutAndReturnsToTheStart) {
    const PunchCase& c = GetParam();
    auto* light = scene().CreateObject("Light");
    light->transform().setLocalScale({2, 2, 2});
    Tweens::PunchScale(light->transform(), {1, 1, 1}, c.duration, c.vibrato, c.elasticity);
    float peak = 0.0f;
    // Adding 0.5 before the cast rounds to the nearest count, so a quotient a hair under 200 in
    // the 4 s case still gives 200, not 199.
    int frames = static_cast<int>(c.duration / 0.02f + 0.5f);
    // Stops one frame short, because the last frame has to bring the scale back to its start and
    // is checked apart.
    for (int i = 0; i < frames - 1; ++i) {
        eng.Frame();
        peak = std::max(peak, light->transform().localScale().x);
    }
    EXPECT_GT(peak, 2.5f) << "it swings out";
    EXPECT_LE(peak, 3.0f + 1e-4f) << "never past the punch";
    eng.Frame();
    EXPECT_EQ(light->transform().localScale(), Vector3(2, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PunchTest,
                         ::testing::Values(PunchCase{0, 0.0f, 4.0f}, PunchCase{10, 1.0f, 1.0f},
                                           PunchCase{5, 0.5f, 2.0f}));

TEST(PunchPath, VibratoZeroIsOneSwingOutAndOneBack) {
    auto p = Tweens::MakePunchPath({1, 1, 1}, 4.0f, 0, 0.0f);
    ASSERT_EQ(p.offsets.size(), 2u);
    EXPECT_EQ(p.offsets[0], Vector3(1, 1, 1));
    EXPECT_EQ(p.offsets[1], Vector3::zero());
    // The way back takes twice the way out, and together they fill the duration.
    EXPECT_NEAR(p.durations[0], 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(p.durations[1], 8.0f / 3.0f, 1e-5f);
}

TEST_F(TweenTest, RotationEndsExactlyOnTheTarget) {
    auto* anchor = scene().CreateObject("Anchor");
    anchor->transform().setRotation(engine::Quaternion::Euler(0, 170, 0));
    Tweens::Rotation(anchor->transform(), engine::Quaternion::identity(), 1.0f);
    // Half time. The angle left must lie strictly between the target and the 170 degrees it began
    // with.
    Frames(25);
    float mid = engine::Quaternion::Angle(anchor->transform().rotation(), engine::Quaternion::identity());
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, 170.0f);
    Frames(25);
    EXPECT_EQ(anchor->transform().rotation(), engine::Quaternion::identity());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensDuringTheUpdate) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    Tweens::Float(0, 1, 1.0f, [&](float x) { b = x; }).SetId("B");
    // Elapsed time is 0.08 s after four frames and 0.10 s after five, so the call fires during the
    // fifth.
    Tweens::DelayedCall(0.09f, [&] {
        Tweens::Kill("B");
        Tweens::Float(0, 1, 0.1f, [&](float x) { c = x; }).SetId("C").SetEase(engine::Ease::Linear);
        Tweens::Kill("Self");  // the running call itself: it is already complete
    }).SetId("Self");
    Tweens::Float(0, 1, 1.0f, [&](float x) { a = x; }).SetId("A");
    Frames(5);
    float bAtKill = b;
    EXPECT_FLOAT_EQ(c, 0.0f) << "a tween made during an update first moves on the next frame";
    // 0.12 s covers the whole 0.1 s of C, while A has played 0.22 s of its 1 s and is still
    // running.
    Frames(6);
    EXPECT_FLOAT_EQ(b, bAtKill);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_GT(a, 0.0f);
    EXPECT_TRUE(Tweens::IsTweening("A"));
}

TEST_F(TweenTest, MaterialGoneMidTweenIsHarmless) {
    auto mat = std::make_shared<engine::Material>();
    Tweens::MaterialColor(mat, engine::Color::black(), 1.0f);
    Frames(5);
    // Drops the test's own reference with 0.9 s left to play. The frames that follow run past the
    // end, and getting through them is the whole check.
    mat.reset();
    Frames(60);
    SUCCEED();
}

TEST_F(TweenTest, DestroyedObjectTakesItsTweensAlong) {
    auto* obj = scene().CreateObject("Doomed");
    bool done = false;
    Tweens::LocalPosition(obj->transform(), {5, 0, 0}, 1.0f).OnComplete([&] { done = true; });
    // The tween must go without completing: 60 frames are 1.2 s, longer than it would have run,
    // yet done stays false.
    scene().Destroy(obj);
    Frames(60);  // the tween would write into freed memory here
    EXPECT_FALSE(done);
}

} // namespace
} // namespace enginetest
