#pragma once
// The online statistics in the game scene: the leaderboard client (on the endpoint chosen
// at start-up, see LeaderboardClient::UseEndpoint), the statistics controller with its win
// panel, the share text and the statistics screen, plus the note that says a text was
// copied. Build it while the scene loads, after the game's canvas.
#include "content/StatisticsScreen.h"
#include "content/WinStatisticsPanel.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

class LeaderboardClient;
class StatisticsController;
class Share;

namespace content {

struct StatisticsScene {
    LeaderboardClient* Client = nullptr;
    StatisticsController* Controller = nullptr;
    ::Share* Share = nullptr;
    WinStatisticsPanel WinPanel;
    StatisticsScreen Screen;
    engine::GameObject* CopiedNote = nullptr;
};

StatisticsScene BuildStatisticsScene(engine::Scene& scene, engine::GameObject& canvas,
                                     const StatisticsEditorValues& values = StatisticsValues);

} // namespace content
