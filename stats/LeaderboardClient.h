#pragma once
// The game's only gateway to the leaderboard service. It registers players, submits best
// times and move counts, and gathers a sphere's five online statistics. The service only
// ranks numeric scores of named users in named games, highest first, so a time becomes
// TimeMod - time and a move count MovesMod - moves; counts are read back from the rank of
// "bottomplayer", which the operator keeps below every real score.
//
// Every call is answered later, between frames, on the main thread. Without a service
// (no usable endpoint) every operation does nothing and no completion ever runs.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/LeaderboardContract.h"
#include "core/SolveRecord.h"
#include "platform/engine/scene/Component.h"
#include "platform/services/LeaderboardTransport.h"

class LeaderboardClient : public engine::Component {
public:
    inline static LeaderboardClient* I = nullptr;

    static constexpr const char* BottomPlayerName = LeaderboardContract::BottomPlayerName;
    static constexpr float TimeMod = LeaderboardContract::TimeMod;
    static constexpr int MovesMod = LeaderboardContract::MovesMod;
    static constexpr float MinTime = LeaderboardContract::MinTime;
    static constexpr int MinMoves = LeaderboardContract::MinMoves;

    // One statistics request; answers are written into whichever request is current.
    class Statistics {
    public:
        struct StatisticsContainer {
            int Players = 0;
            int Winners = 0;
            float WorldBestTime = 0.0f;
            int TimePlace = 0;
            int MovesPlace = 0;
        };

        class PlayersCallBack;
        class WinnersCallBack;
        class WorldTimeCallBack;
        class SlowerPlayersCallBack;
        class MovesPlaceCallBack;

        // Issues the queries through LeaderboardClient::I (none without it).
        Statistics(const std::string& userID, int sphere, bool proMode,
                   std::function<void(StatisticsContainer)> callback);

        void GetPlayers();
        void GetWinners();
        void GetWorldTime();
        void GetSlowerPlayers(const std::string& userID);
        void GetPlace(const std::string& userID);
        // Hands a copy of the container over once all five marks are set, clearing them first.
        void CheckSuccess();

        StatisticsContainer Container;
        bool playersReceived = false;
        bool winnersReceived = false;
        bool worldTimeReceived = false;
        bool slowerReceived = false;
        bool placeReceived = false;
        int sphere = 0;
        std::function<void(StatisticsContainer)> successCallback;
    };
    using StatisticsContainer = Statistics::StatisticsContainer;

    class ScoreSavedCallBack;
    class SentTimeCallBack;
    class SentMovesCallBack;

    // Indexed by sphere index, as the service names them.
    std::array<std::string, Levels::Size> PlayersGameName = gameNames(&LevelGames::Players);
    std::array<std::string, Levels::Size> TimeGameName = gameNames(&LevelGames::Time);
    std::array<std::string, Levels::Size> MovesGameName = gameNames(&LevelGames::Moves);

    // Where the next LeaderboardClient connects, set by the app before the scene is built
    // (see EmbeddedLeaderboard). Nothing: no service. Never set: the settings' URL and keys.
    static void UseEndpoint(std::optional<engine::LeaderboardEndpoint> endpoint);
    static void UseEndpoint(std::optional<engine::LeaderboardEndpoint> endpoint,
                            engine::LeaderboardTransport::Limits limits);

    void Awake() override;
    void OnDestroy() override;

    void SendNewUser(const std::string& userID, int sphere);
    void SendUserTimeAndMoves(const std::string& userID, int sphere, float time, int moves,
                              std::function<void()> callback);
    void SendUserTime(const std::string& userID, int sphere, float time, std::function<void()> callback);
    void SendUserMoves(const std::string& userID, int sphere, int moves, std::function<void()> callback);
    void RequestStatistics(const std::string& userID, int sphere, bool proMode,
                           std::function<void(StatisticsContainer)> callback);

    // The service's ticket for a new scramble of the level.
    struct SolveTicket {
        std::string Text;
        uint64_t Seed = 0;
        int Turns = 0;
    };
    // Answers the ticket, or nothing when the service could not give one (logged). Without
    // a service the callback never runs.
    void RequestSolveTicket(int sphere, std::function<void(std::optional<SolveTicket>)> callback);
    // Sends a solve for the service to replay and rank; the callback learns whether the
    // service took it. Without a service the callback never runs.
    void SubmitSolve(const std::string& userID, const SolveRecord& record, float time, int moves, bool proMode,
                     std::function<void(bool verified)> callback);

    // The score arithmetic, in the single precision the scores are defined in.
    static double TimeScore(float time);
    static double MovesScore(int moves);
    // The score clamped to 0..TimeMod first, so any double gives a time from 0 to TimeMod.
    static float WorldBestTimeFromScore(double score);
    // Whether a time game's score encodes a time from 0 to the clock's cap.
    static bool IsTimeScore(double score);
    static bool IsTimeSubmitted(float time) { return !(time < MinTime); }
    static bool AreMovesSubmitted(int moves) { return !(moves < MinMoves); }
    // The player's place from the service's rank: a best the service does not take stands
    // ahead of every result it holds.
    static int PlaceOfTime(float bestTime, int rankedPlace) { return IsTimeSubmitted(bestTime) ? rankedPlace : 1; }
    static int PlaceOfMoves(int bestMoves, int rankedPlace) { return AreMovesSubmitted(bestMoves) ? rankedPlace : 1; }

    bool HasService() const { return scoreBoard != nullptr; }
    engine::LeaderboardTransport* ScoreBoard() const { return scoreBoard.get(); }
    Statistics* CurrentStatistics() const { return statistics.get(); }
    std::shared_ptr<Statistics> CurrentStatisticsShared() const { return statistics; }
    bool TimeSent() const { return timeSent; }
    bool MovesSent() const { return movesSent; }

private:
    static std::array<std::string, Levels::Size> gameNames(const char* LevelGames::*game) {
        std::array<std::string, Levels::Size> names;
        for (std::size_t i = 0; i < Levels::Size; ++i) names[i] = LeaderboardContract::Games[i].*game;
        return names;
    }

    friend class SentTimeCallBack;
    friend class SentMovesCallBack;
    friend class Statistics;

    // False when the half is below the service's minimum and nothing was sent.
    bool SendUserTime(const std::string& userID, int sphere, float time);
    bool SendUserMoves(const std::string& userID, int sphere, int moves);
    // A half that did not go out (not sent, or not part of the submission) has nothing to
    // wait for: it counts as confirmed at once, and with both so the completion runs.
    void confirmUnsent(bool timeGone, bool movesGone);
    // Both halves confirmed: clear the marks and run the completion.
    void submissionConfirmed();

    std::unique_ptr<engine::LeaderboardTransport> scoreBoard;
    // Shared so a completion that starts a new request cannot pull the old one from under us.
    std::shared_ptr<Statistics> statistics;
    std::function<void()> sentCallback;
    bool timeSent = false;
    bool movesSent = false;
};
