#pragma once
// Where the leaderboard keeps its games and scores. A user keeps the highest score saved
// in a game; a user's rank is 1 + the number of users with a strictly higher score.
//
// A save first uses up the request's nonce in the same storage, in the same step as the
// work, so a replayed save is refused even when several service processes share the
// storage. A read given no nonce (an empty Value) uses none and writes nothing: the service
// checks a read's signature and signed time only, since the keys are public and a replayed
// read reveals nothing a freshly signed one could not ask.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace leaderboard {

struct RankedScore {
    std::string User;
    double Score = 0.0;
    long long Rank = 0;
};

struct RequestNonce {
    std::string Value;  // empty: none to use up (reads only)
    std::chrono::milliseconds KeepFor{0};  // how long a replay must be recognised
    // The request's signed time (Unix seconds): a replay carries the same, so a store may
    // file the nonce under it.
    std::int64_t Timestamp = 0;
};

enum class StoreStatus { Ok, UnknownGame, Replayed, OutOfBounds };

// The scores a game accepts from clients, both ends included; operator entries
// ("bottomplayer") are not held to them.
struct ScoreBounds {
    double Min = 0.0;
    double Max = 0.0;
};

// Thrown when the storage cannot be reached or fails; the request may be retried.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a request-side call answers when it is asked to answer later.
struct StoreAnswer {
    StoreStatus Status = StoreStatus::Ok;
    double Best = 0.0;                 // a save's
    std::optional<RankedScore> Found;  // a rank's
    std::vector<RankedScore> Top;      // a top list's
    std::exception_ptr Failure;        // set instead when the call threw (StoreUnavailable)
};
using StoreDone = std::function<void(StoreAnswer)>;

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Operator side. Creating a game that exists changes nothing and returns false.
    virtual bool CreateGame(const std::string& game) = 0;
    virtual bool HasGame(const std::string& game) = 0;
    virtual std::vector<std::string> Games() = 0;
    // Sets the user's score to exactly this value, even if lower; for operator entries.
    virtual void PutScore(const std::string& game, const std::string& user, double score) = 0;
    // Saves many scores at once (highest-score-wins); for filling test and benchmark games.
    virtual void SaveScores(const std::string& game,
                            const std::vector<std::pair<std::string, double>>& scores) = 0;
    // Saves outside the bounds are refused from then on. Throws std::invalid_argument for
    // an unknown game.
    virtual void SetScoreBounds(const std::string& game, const ScoreBounds& bounds) = 0;
    // Removes the user's score (a cheater's, say); the ranks below move up. False when the
    // user had none. Throws std::invalid_argument for an unknown game.
    virtual bool RemoveScore(const std::string& game, const std::string& user) = 0;
    // The best `count` entries, as GetTop answers them, without using a nonce.
    virtual std::vector<RankedScore> ListTop(const std::string& game, int count) = 0;

    // Request side. `best` receives the score the user keeps after the save. A score out of
    // the game's bounds is refused (OutOfBounds) before its nonce is used.
    virtual StoreStatus SaveScore(const RequestNonce& nonce, const std::string& game,
                                  const std::string& user, double score, double& best) = 0;
    // `found` is empty when the user has no score in the game.
    virtual StoreStatus GetRank(const RequestNonce& nonce, const std::string& game,
                                const std::string& user, std::optional<RankedScore>& found) = 0;
    // Best first; users with equal scores share a rank.
    virtual StoreStatus GetTop(const RequestNonce& nonce, const std::string& game, int count,
                               std::vector<RankedScore>& top) = 0;

    // The same calls, answered through `done` exactly once: a store that can wait for its
    // storage on the calling thread's event loop (see EventLoop) answers from that loop
    // later, so the thread goes on serving other connections meanwhile. By default they
    // answer at once, before returning, through the calls above.
    virtual void SaveScoreLater(const RequestNonce& nonce, const std::string& game, const std::string& user,
                                double score, StoreDone done);
    virtual void GetRankLater(const RequestNonce& nonce, const std::string& game, const std::string& user,
                              StoreDone done);
    virtual void GetTopLater(const RequestNonce& nonce, const std::string& game, int count, StoreDone done);
};

} // namespace leaderboard
