/*
 * Checks what ends a coroutine: stopping a component's routines, stopping one by its handle, and
 * deactivating a parent of its object. The tests count with CountFrames, whose counter stands
 * still once its routine is stopped.
 */
#include "platform/engine/time/Routine.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

// Counts before its first wait, so starting it already gives 1 and each frame adds one more. The
// counter must live as long as the routine can be resumed.
engine::Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await engine::NextFrame{};
    }
}

class Runner : public engine::Component {};

class RoutineTest : public EngineTest {};

TEST_F(RoutineTest, StopAllCoroutinesStopsOnlyThatComponentsRoutines) {
    auto* obj = scene().CreateObject("Obj");
    auto* a = obj->AddComponent<Runner>();
    auto* b = obj->AddComponent<Runner>();
    int na = 0, nb = 0;
    a->StartCoroutine(CountFrames(&na));
    b->StartCoroutine(CountFrames(&nb));
    Frames(3);
    a->StopAllCoroutines();
    int stoppedAt = na;
    Frames(3);
    EXPECT_EQ(na, stoppedAt);
    EXPECT_EQ(nb, 1 + 3 + 3);
}

TEST_F(RoutineTest, StopCoroutineStopsJustThatRoutine) {
    auto* r = scene().CreateObject("Obj")->AddComponent<Runner>();
    int n1 = 0, n2 = 0;
    auto h1 = r->StartCoroutine(CountFrames(&n1));
    r->StartCoroutine(CountFrames(&n2));
    Frames(2);
    r->StopCoroutine(h1);
    Frames(2);
    EXPECT_EQ(n1, 3);
    // 1 at the start and 2 + 2 frames; the stopped one has only 1 + 2.
    EXPECT_EQ(n2, 5);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesForGood) {
    auto* parent = scene().CreateObject("Parent");
    auto* r = scene().CreateObject("Child", parent)->AddComponent<Runner>();
    int n = 0;
    r->StartCoroutine(CountFrames(&n));
    Frames(2);
    parent->SetActive(false);
    int at = n;
    Frames(2);
    parent->SetActive(true);
    Frames(2);
    EXPECT_EQ(n, at) << "a routine does not come back with its object";
    // Nor can one be started on an inactive object.
    parent->SetActive(false);
    EXPECT_FALSE(r->StartCoroutine(CountFrames(&n)));
}

} // namespace
} // namespace enginetest
