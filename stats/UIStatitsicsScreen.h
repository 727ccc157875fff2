#pragma once
// The statistics screen of the menu: the figures of a chosen sphere, written at once as
// they arrive. A player who has not solved the sphere sees only the general figures; one
// who has also sees the own best, how many were slower and the share button, and with a
// stored best move count the pro figures. Parts are hidden by moving them far left, never
// by deactivating them.
#include <array>
#include <string>

#include "core/Levels.h"
#include "platform/engine/scene/Component.h"
#include "stats/LeaderboardClient.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

class Share;

class UIStatitsicsScreen : public engine::Component {
public:
    static constexpr float HiddenX = -5000.0f;

    // Scene references and editor values.
    engine::GameObject* ShareButton = nullptr;
    engine::GameObject* LoadingText = nullptr;
    // Shown and hidden with LoadingText, but by activation: a spinner left turning out of
    // sight would redraw the screen for nothing.
    engine::GameObject* LoadingSpinner = nullptr;
    engine::GameObject* Stats = nullptr;
    engine::GameObject* ProStats = nullptr;
    engine::Text* TitleText = nullptr;
    engine::Text* NumberOfPlayersText = nullptr;
    engine::Text* SphereNameText = nullptr;
    engine::Text* SuccessfulPlayersText = nullptr;
    engine::Text* YourBestTimeText = nullptr;
    engine::Text* WorldBestTimeText = nullptr;
    engine::Text* QuickerThanText = nullptr;
    engine::Text* BestMovesText = nullptr;
    engine::Text* MovesPlaceText = nullptr;
    engine::GameObject* IncludingYou = nullptr;
    engine::GameObject* PlayersWhoSolved = nullptr;
    float StatisticsRegularNoProY = 0.0f;
    float StatisticsRegularWithProY = 0.0f;
    ::Share* Share = nullptr;
    // The glows of the menu's statistics button and of each sphere's entry; only their
    // enabled flags are used here.
    engine::Component* ButtonGlowAnimation = nullptr;
    std::array<engine::Component*, Levels::Size> SpheresGlowAnimations{};

    // One mark a sphere, shown on the sphere whose figures are on the screen.
    std::array<engine::GameObject*, Levels::Size> ChosenMarks{};

    void GetStatistics(int sphere);
    void OnStatisticsReceived(LeaderboardClient::StatisticsContainer statisticsContainer);
    void DisplayStatistics();
    void Reset();
    std::string TimeToString(float time) const;
    static std::string GetNumberAddendum(int number);
    void ShareScore();

    int TotalPlayers() const { return totalPlayers; }
    int SuccessfulPlayers() const { return successfulPlayers; }
    float WorldBestTime() const { return worldBestTime; }
    int SlowerPlayers() const { return slowerPlayers; }
    int CurrentSphere() const { return currentSphere; }
    bool ProMode() const { return proMode; }
    bool Solved() const { return solved; }
    bool StatisticsReceived() const { return statisticsReceived; }

    // Shown means at its place; hidden means moved out of sight.
    static bool IsShown(const engine::GameObject* part);

private:
    void showLoading(bool shown);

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
    bool solved = false;
};
