#pragma once
// A headless engine with a fixed frame time, for the engine tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/time/Time.h"
#include "platform/headless/HeadlessBackend.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(double frameTime = 0.02) : lifeLog(), backend(720, 1280, frameTime), eng(backend) {}

    engine::Scene& scene() { return eng.scene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame();
    }

    // Before the engine, so it outlives the components that write to it at shutdown.
    std::vector<std::string> lifeLog;
    engine::HeadlessBackend backend;
    engine::Engine eng;
};

// Writes each lifecycle call as "name:Call" into a shared log.
class Probe : public engine::Component {
public:
    explicit Probe(std::vector<std::string>* log = nullptr) : log_(log) {}
    std::string label;  // defaults to the object's name
    int valueAtAwake = -1;
    int value = 0;

    void Awake() override {
        valueAtAwake = value;
        rec("Awake");
    }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void FixedUpdate() override { rec("FixedUpdate"); }
    void Update() override { rec("Update"); }
    void LateUpdate() override { rec("LateUpdate"); }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }
    void OnApplicationFocus(bool f) override { rec(f ? "Focus:true" : "Focus:false"); }

private:
    void rec(const char* what) {
        if (log_) log_->push_back((label.empty() ? name() : label) + ":" + what);
    }
    std::vector<std::string>* log_;
};

} // namespace enginetest
