#pragma once
// A headless engine with the fixture sphere and a fresh preferences store, for the tests of
// the switches, pop-ups and small behaviours. Objects added here are awoken at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/services/PlayerPrefs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SphereHarness.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    UiTest() { engine::PlayerPrefs::SetStore(store.get()); }
    ~UiTest() override {
        h.reset();
        engine::PlayerPrefs::SetStore(nullptr);
    }
    // A new engine and an empty store, for the next row of a table.
    void FreshInstall() {
        h.reset();
        store = std::make_unique<engine::PreferencesStore>();
        engine::PlayerPrefs::SetStore(store.get());
        h = std::make_unique<testsupport::SphereHarness>();
    }

    engine::Scene& scene() { return h->engine.scene(); }
    Sphere& sphere() { return h->sphere(); }
    void Frames(int n = 1) { h->Frames(n); }
    engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene().CreateObject(name, parent);
    }
    engine::Toggle* NewToggle(const std::string& name) { return Object(name)->AddComponent<engine::Toggle>(); }

    testing_support::LogCapture log;
    std::unique_ptr<engine::PreferencesStore> store = std::make_unique<engine::PreferencesStore>();  // outlives the engine, whose shutdown may still read it
    std::unique_ptr<testsupport::SphereHarness> h = std::make_unique<testsupport::SphereHarness>();
};

} // namespace uitest
