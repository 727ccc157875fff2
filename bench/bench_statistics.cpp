// From a win to the figures on the win panel, against the game's own service on loopback:
// the submission of a new best, then the five statistics queries, answered between frames.
// The headless engine pumps frames without pacing, so this is the service's and the
// client's share of the wait; a real frame adds at most one frame time on top.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include "content/StatisticsScene.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "platform/services/Settings.h"
#include "server/EmbeddedLeaderboard.h"
#include "stats/LeaderboardClient.h"
#include "stats/PlayedSphere.h"
#include "stats/StatisticsController.h"
#include "ui/GamePrefs.h"

namespace {

std::string freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zs-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string(".");
}

// state.range(0): 1 when every win is a new best (submission first), 0 when none is.
void WinToFiguresEmbedded(benchmark::State& state) {
    const bool newBest = state.range(0) == 1;
    const std::string dir = freshFolder();
    {
        engine::PreferencesStore prefs;
        engine::PlayerPrefs::SetStore(&prefs);
        engine::Settings settings;
        leaderboard::EmbeddedLeaderboard service;
        LeaderboardClient::UseEndpoint(service.Start(settings, dir));
        service.WaitUntilReady();
        engine::HeadlessBackend backend;
        auto game = std::make_unique<engine::Engine>(backend);
        game->scene().BeginLoad();
        engine::GameObject* canvas = game->scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        content::StatisticsScene built = content::BuildStatisticsScene(game->scene(), *canvas);
        game->scene().EndLoad();
        StatisticsController& controller = *built.Controller;
        GamePrefs::SetProModeOn(true);
        controller.SendNewPlayer(2);
        while (built.Client->ScoreBoard()->Outstanding() > 0) game->Frame();

        float time = 500000.0f;
        int moves = 9000;
        for (auto _ : state) {
            if (newBest) {
                time -= 1.0f;
                --moves;
            }
            PlayedSphere::Source = [time, moves] { return PlayedSphere{LevelType::EightColors, time, moves}; };
            controller.Reset();
            controller.UpdateStatistics(2);
            controller.ShowStatistics();
            while (!controller.StatisticsReceived()) game->Frame();
        }
        PlayedSphere::Source = nullptr;
        game->Shutdown();
        engine::PlayerPrefs::SetStore(nullptr);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(WinToFiguresEmbedded)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
