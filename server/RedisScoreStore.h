#pragma once
// Scores in Redis sorted sets, for many service processes behind one address.
// Per game, all keys share one hash tag ({game name}), so everything one request touches
// lies in a single Redis Cluster slot:
//   <prefix>:{game}:game        marker that the game exists
//   <prefix>:{game}:scores      sorted set user -> best score (ZADD GT keeps the highest)
//   <prefix>:{game}:nonce:<n>   used request nonces, expiring on their own
//   <prefix>:games              set of game names, for operators
// Requests go through a shared pipeline, so concurrent requests share round trips. A
// request first checks the game and uses up its nonce (SET NX); only then does a save
// write, and a rank, having read the user's score, counts the higher ones.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/RedisConnection.h"
#include "server/RedisPipeline.h"
#include "server/ScoreStore.h"

namespace leaderboard {

class RedisScoreStore : public ScoreStore {
public:
    // Connects to check the server is there; throws StoreUnavailable when it is not.
    explicit RedisScoreStore(RedisAddress address, int pipelineLanes = 2);
    ~RedisScoreStore() override;

    bool CreateGame(const std::string& game) override;
    bool HasGame(const std::string& game) override;
    std::vector<std::string> Games() override;
    void PutScore(const std::string& game, const std::string& user, double score) override;
    void SaveScores(const std::string& game,
                    const std::vector<std::pair<std::string, double>>& scores) override;

    StoreStatus SaveScore(const RequestNonce& nonce, const std::string& game,
                          const std::string& user, double score, double& best) override;
    StoreStatus GetRank(const RequestNonce& nonce, const std::string& game,
                        const std::string& user, std::optional<RankedScore>& found) override;
    StoreStatus GetTop(const RequestNonce& nonce, const std::string& game, int count,
                       std::vector<RankedScore>& top) override;

    std::string GameKey(const std::string& game) const;
    std::string ScoresKey(const std::string& game) const;
    std::string NonceKey(const std::string& game, const std::string& nonce) const;
    std::string GamesKey() const;

private:
    // Existence and nonce first; Ok when the request may go on.
    StoreStatus admit(const RedisReply& exists, const RedisReply& fresh) const;
    RedisCommand useNonce(const std::string& game, const RequestNonce& nonce) const;
    // Operator commands run on a connection of their own.
    RedisReply operatorCommand(const RedisCommand& command);

    RedisAddress address_;
    RedisPipeline pipeline_;
    std::mutex operatorMutex_;
    std::unique_ptr<RedisConnection> operatorConnection_;
};

} // namespace leaderboard
