#pragma once
// The game's LeaderboardClient in a headless engine, talking to a real service on
// loopback. Frames run on the virtual clock; the service's answers arrive in between.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/LeaderboardLog.h"
#include "stats/LeaderboardClient.h"
#include "tests/support/LogCapture.h"

namespace leaderboard_test {

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::LeaderboardLog::SetDebug(true); }
    void TearDown() override {
        StopGame();
        engine::LeaderboardLog::SetDebug(false);
    }

    void StartGame(std::optional<engine::LeaderboardEndpoint> endpoint,
                   engine::LeaderboardTransport::Limits limits = {}) {
        LeaderboardClient::UseEndpoint(std::move(endpoint), limits);
        game = std::make_unique<engine::Engine>(backend);
        client = game->scene().CreateObject("Leaderboard")->AddComponent<LeaderboardClient>();
    }
    void StopGame() {
        if (game) game->Shutdown();
        game.reset();
        client = nullptr;
    }

    // Runs frames until every call made so far has been answered to its callback. The
    // bound only guards against a hang; a frame itself never waits for the service.
    int Settle() {
        int frames = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client->ScoreBoard() && client->ScoreBoard()->Outstanding() > 0) {
            game->Frame();
            ++frames;
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "the service's answers did not arrive";
                break;
            }
            std::this_thread::yield();
        }
        game->Frame();
        return frames + 1;
    }

    testing_support::LogCapture log;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> game;
    LeaderboardClient* client = nullptr;
};

} // namespace leaderboard_test
