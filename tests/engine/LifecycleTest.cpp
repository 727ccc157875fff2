/*
 * Checks the order in which components wake, start, update, and are disabled and destroyed. Probes
 * write each call as "name:Call" into the fixture's log, and the tests compare that log after
 * loads, frames and changes of activity. Between BeginLoad and EndLoad nothing wakes, so a scene
 * can be built and set up first; outside a load, a component wakes as it is added. Waking happens
 * inside the call that causes it, while Start and the updates wait for a frame.
 */
#include <algorithm>

#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using Log = std::vector<std::string>;

// Only the entries of one label, without the label.
Log Of(const Log& log, const std::string& label) {
    // The colon is part of the match, so "A" does not pick up "A1:Awake"; rfind from position 0
    // accepts a match only at the start of the entry.
    Log out;
    for (auto& e : log)
        if (e.rfind(label + ":", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, ComponentLifeRunsInTheDocumentedOrder) {
    // The fixture's log outlives the engine. A local one would be gone when the engine shuts down
    // and the probes still write to it.
    Log& log = lifeLog;
    scene().BeginLoad();
    auto* obj = scene().CreateObject("A");
    obj->AddComponent<Probe>(&log);
    scene().EndLoad();
    EXPECT_EQ(log, (Log{"A:Awake", "A:OnEnable"}));

    eng.Frame();  // the first frame has no elapsed time, so no fixed step
    eng.Frame();  // one frame time = one fixed step
    obj->SetActive(false);
    scene().Destroy(obj);
    eng.Frame();
    // The first Update comes before the first FixedUpdate because the first frame has no fixed
    // step. OnDisable appears once: it came with SetActive, and destroying an object already
    // inactive does not repeat it.
    EXPECT_EQ(Of(log, "A"), (Log{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "FixedUpdate", "Update",
                                 "LateUpdate", "OnDisable", "OnDestroy"}));
}

TEST_F(LifecycleTest, SceneLoadWaitsForTheBuilderBeforeAwake) {
    Log& log = lifeLog;
    scene().BeginLoad();
    auto* p = scene().CreateObject("A")->AddComponent<Probe>(&log);
    p->value = 42;  // an editor value, set after the component exists
    EXPECT_TRUE(log.empty());
    scene().EndLoad();
    EXPECT_EQ(p->valueAtAwake, 42);
}

TEST_F(LifecycleTest, ObjectsWakeInHierarchyOrderAtLoad) {
    Log& log = lifeLog;
    scene().BeginLoad();
    auto* root = scene().CreateObject("Root");
    auto* a = scene().CreateObject("A", root);
    auto* b = scene().CreateObject("B", root);
    // The probes are added in a different order from the hierarchy, so the log shows which one
    // counts: parents before children, and A with its whole subtree before B. Each gets Awake and
    // OnEnable together before the next wakes.
    scene().CreateObject("A1", a)->AddComponent<Probe>(&log);
    b->AddComponent<Probe>(&log);
    a->AddComponent<Probe>(&log);
    root->AddComponent<Probe>(&log);
    scene().EndLoad();
    EXPECT_EQ(log, (Log{"Root:Awake", "Root:OnEnable", "A:Awake", "A:OnEnable", "A1:Awake", "A1:OnEnable", "B:Awake",
                        "B:OnEnable"}));
}

TEST_F(LifecycleTest, InactiveChildStaysUnawokenUntilItsOwnActivation) {
    Log& log = lifeLog;
    scene().BeginLoad();
    auto* parent = scene().CreateObject("Parent");
    auto* child = scene().CreateObject("Child", parent);
    auto* grandchild = scene().CreateObject("Grandchild", child);
    parent->AddComponent<Probe>(&log);
    child->AddComponent<Probe>(&log);
    grandchild->AddComponent<Probe>(&log);
    parent->SetActive(false);
    // The grandchild is switched off itself, while the child is inactive only through its parent;
    // that is why activating the parent later wakes one and not the other.
    grandchild->SetActive(false);
    scene().EndLoad();
    eng.Frame();
    EXPECT_TRUE(log.empty());

    // Activating the subtree wakes the active part of it, parents first; the inactive
    // grandchild stays asleep.
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"Parent:Awake", "Parent:OnEnable", "Child:Awake", "Child:OnEnable"}));
    eng.Frame();
    EXPECT_TRUE(Of(log, "Grandchild").empty());

    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (Log{"Parent:OnDisable", "Child:OnDisable"}));
    // A second activation enables again but does not wake or start again.
    log.clear();
    parent->SetActive(true);
    eng.Frame();
    // No Awake and no Start this time: both happen once in a component's life.
    EXPECT_EQ(Of(log, "Parent"), (Log{"OnEnable", "FixedUpdate", "Update", "LateUpdate"}));

    log.clear();
    grandchild->SetActive(true);
    EXPECT_EQ(log, (Log{"Grandchild:Awake", "Grandchild:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButWaitsForEnableToStart) {
    Log& log = lifeLog;
    scene().BeginLoad();
    auto* p = scene().CreateObject("A")->AddComponent<Probe>(&log);
    p->setEnabled(false);
    scene().EndLoad();
    eng.Frame();
    // Awake depends on the object being active, not on the component being enabled; OnEnable,
    // Start and the updates need both.
    EXPECT_EQ(log, (Log{"A:Awake"}));

    p->setEnabled(true);
    EXPECT_EQ(log.back(), "A:OnEnable");
    eng.Frame();
    EXPECT_EQ(Of(log, "A"), (Log{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));

    log.clear();
    p->setEnabled(false);
    eng.Frame();
    EXPECT_EQ(log, (Log{"A:OnDisable"}));
}

TEST_F(LifecycleTest, ComponentAddedToAnActiveObjectWakesAtOnce) {
    Log& log = lifeLog;
    auto* obj = scene().CreateObject("A");
    obj->AddComponent<Probe>(&log);
    // There is no load to wait for, so both calls are made before AddComponent returns; Start is
    // not among them, as no frame has run.
    EXPECT_EQ(log, (Log{"A:Awake", "A:OnEnable"}));
}

} // namespace
} // namespace enginetest
