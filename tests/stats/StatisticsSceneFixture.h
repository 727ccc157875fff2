#pragma once
// The game's statistics in a headless engine: the leaderboard client, the statistics
// controller with its win panel, the share text and the statistics screen, built by the
// scene content, talking to a real service on loopback. Frames run on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "content/StatisticsScene.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/LeaderboardLog.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "stats/LeaderboardClient.h"
#include "stats/PlayedSphere.h"
#include "stats/StatisticsController.h"
#include "tests/support/LogCapture.h"

namespace stats_test {

class StatisticsSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::SetStore(&prefs);
        engine::LeaderboardLog::SetDebug(true);
        PlayedSphere::Source = [this] { return played; };
    }
    void TearDown() override {
        StopGame();
        PlayedSphere::Source = nullptr;
        PlayedSphere::RecordSource = nullptr;
        engine::LeaderboardLog::SetDebug(false);
        engine::PlayerPrefs::SetStore(nullptr);
    }

    void StartGame(std::optional<engine::LeaderboardEndpoint> endpoint,
                   engine::LeaderboardTransport::Limits limits = {}) {
        LeaderboardClient::UseEndpoint(std::move(endpoint), limits);
        game = std::make_unique<engine::Engine>(backend);
        engine::Scene& scene = game->scene();
        scene.BeginLoad();
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->referenceHeight = content::StatisticsValues.CanvasReferenceHeight;
        built = content::BuildStatisticsScene(scene, *canvas);
        scene.EndLoad();
        game->Frame();
    }
    void StopGame() {
        if (game) game->Shutdown();
        game.reset();
    }

    StatisticsController& controller() { return *built.Controller; }

    // Runs frames until `done` holds; the wall-clock bound only guards against a hang.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            game->Frame();
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::yield();
        }
        return true;
    }
    // Runs frames until every call made so far has been answered.
    void Settle() {
        LeaderboardClient* client = built.Client;
        EXPECT_TRUE(FramesUntil([client] { return !client->ScoreBoard() || client->ScoreBoard()->Outstanding() == 0; }))
            << "the service's answers did not arrive";
        game->Frame();
    }
    // Game seconds of frames (at time scale 1).
    void RunFor(double seconds) {
        const int frames = static_cast<int>(seconds / backend.frameTime() + 0.5);
        for (int i = 0; i < frames; ++i) game->Frame();
    }
    void Tap() {
        backend.PointerDown(0, {360.0f, 640.0f});
        game->Frame();
        backend.PointerUp(0, {360.0f, 640.0f});
    }

    // What the win sequence does for a regular win of the sphere with this time and these moves.
    // The solve's record comes from RecordFor, when set: the service ranks only what it replays.
    void Win(int sphere, float time, int moves) {
        played = {static_cast<LevelType>(sphere + 1), time, moves};
        SolveRecord record = RecordFor ? RecordFor(sphere, time, moves) : SolveRecord{};
        PlayedSphere::RecordSource = [record] { return record; };
        controller().UpdateStatistics(sphere);
    }
    std::function<SolveRecord(int sphere, float time, int moves)> RecordFor;

    static std::string TextOf(const engine::Text* t) { return t ? t->text : std::string("<none>"); }
    static bool Shown(const engine::Text* t) { return t && t->gameObject().activeInHierarchy(); }

    testing_support::LogCapture log;
    engine::PreferencesStore prefs;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> game;
    engine::GameObject* canvas = nullptr;
    content::StatisticsScene built;
    PlayedSphere played;
};

} // namespace stats_test
