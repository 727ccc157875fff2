#pragma once
// Stands between a solved sphere and the leaderboard: keeps the player's anonymous id,
// registers the player once per sphere, records local bests at a win, submits new bests,
// asks for the sphere's statistics and shows them on the win statistics panel, where the
// figures count up digit by digit and the panel's parts come up group after group.
//
// Sphere index: 0 two-colour, 1 four-colour, 2 eight-colour.
#include <array>
#include <string>
#include <vector>

#include "core/Levels.h"
#include "platform/engine/scene/Component.h"
#include "stats/LeaderboardClient.h"

namespace engine {
class GameObject;
class PanelTween;
class Text;
} // namespace engine

class StatisticsController : public engine::Component {
public:
    inline static StatisticsController* I = nullptr;

    static constexpr const char* UserIDAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr int UserIDLength = 15;

    // Parts of the panel revealed together.
    struct TweenArray {
        std::vector<engine::PanelTween*> Tweens;
    };

    // Scene references and editor values.
    engine::Text* NumberOfPlayersText = nullptr;
    engine::Text* SphereNameText = nullptr;
    engine::Text* SuccessfulPlayersText = nullptr;
    engine::Text* YourBestTimeText = nullptr;
    engine::Text* WorldBestTimeText = nullptr;
    engine::Text* QuickerThanText = nullptr;
    engine::Text* BestMovesText = nullptr;
    engine::Text* MovesPlaceText = nullptr;
    // Shown on the win's panel when the result stayed on this device.
    engine::Text* ResultNotSentText = nullptr;
    static constexpr const char* ResultNotSentWording =
        "Not sent to the world leaderboard: this result counts on this device only.";
    engine::PanelTween* StatisticsGrey = nullptr;
    engine::PanelTween* StatisticsLoading = nullptr;
    engine::GameObject* StatisticsRegular = nullptr;
    engine::GameObject* StatisticsPro = nullptr;
    std::vector<TweenArray> StatisticTweens;
    float StatisticSegmentsDelay = 0.0f;
    float StatisticsRegularNoProY = 0.0f;
    float StatisticsRegularWithProY = 0.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Identity and results.
    void SendNewPlayer(int sphere);
    void UpdateStatistics(int sphere);
    void SendStatistics(int sphere);
    // The last win's result stayed on this device (no ticket, or a developer's win).
    bool ResultNotSent() const { return resultNotSent_; }
    void GetStatistics();
    void OnStatisticsSent();
    void OnStatisticsReceived(LeaderboardClient::StatisticsContainer statisticsContainer);

    // The win statistics panel.
    void ShowStatistics();
    void DisplayStatistics();
    void Reset();
    void CancelDisplay();
    engine::Routine AnimateStatistics();
    std::string TimeToString(float time) const;
    static std::string GetNumberAddendum(int number);

    // The time a result is recorded with: one decimal, an exact half to the even neighbour.
    static float RoundedTime(float timeElapsed);

    // What the panel and the tests read.
    const std::string& UserID() const { return userID; }
    int TotalPlayers() const { return totalPlayers; }
    int SuccessfulPlayers() const { return successfulPlayers; }
    float BestTime() const { return bestTime; }
    float WorldBestTime() const { return worldBestTime; }
    int SlowerPlayers() const { return slowerPlayers; }
    int BestMoves() const { return bestMoves; }
    int PlaceAmongPlayers() const { return placeAmongPlayers; }
    int CurrentSphere() const { return currentSphere; }
    bool ProMode() const { return proMode; }
    bool StatisticsRequested() const { return statisticsRequested; }
    bool StatisticsReceived() const { return statisticsReceived; }
    bool RevealingGroups() const { return revealingGroups; }
    int CurrentRevealingGroup() const { return currentRevealingGroup; }

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void revealGroup();

    int totalPlayers = 0;
    int successfulPlayers = 0;
    float bestTime = 0.0f;
    float worldBestTime = 0.0f;
    int slowerPlayers = 0;
    int bestMoves = 0;
    int currentSphere = 0;
    int placeAmongPlayers = 0;
    bool statisticsRequested = false;
    bool statisticsReceived = false;
    bool proMode = false;
    bool revealingGroups = false;
    int currentRevealingGroup = 0;
    float currentRevealingTime = 0.0f;
    std::string userID;
    std::array<int, Levels::Size> newPlayerSent{};

    // The reveal under way.
    bool initWait = false;
    // Counts the resets: the level a result belongs to has been left once it differs, and
    // its late answers are dropped rather than shown for the next win.
    unsigned resets = 0;
    bool resultNotSent_ = false;
    void showNotSent();
};
