#pragma once
// Scores in Redis sorted sets, for many service processes behind one address.
// Per game, all keys share one hash tag ({game name}), so everything one request touches
// lies in a single Redis Cluster slot:
//   <prefix>:{game}:game        marker that the game exists
//   <prefix>:{game}:scores      sorted set user -> best score (ZADD GT keeps the highest)
//   <prefix>:{game}:nonce:<n>   used request nonces, expiring on their own
//   <prefix>:games              set of game names, for operators
// Every request is one round trip on a pooled connection that checks the game and uses up
// the request's nonce (SET NX) first. Saves and ranks are short scripts, so a replayed
// save writes nothing and a rank can count the scores above the user's in the same trip;
// the top list is plain pipelined commands.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/RedisConnection.h"
#include "server/ScoreStore.h"

namespace leaderboard {

class RedisScoreStore : public ScoreStore {
public:
    // Connects to check the server is there; throws StoreUnavailable when it is not.
    explicit RedisScoreStore(RedisAddress address);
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
    RedisCommand useNonce(const std::string& game, const RequestNonce& nonce) const;
    RedisReply operatorCommand(const RedisCommand& command);

    class Lease;
    std::unique_ptr<RedisConnection> acquire();
    void release(std::unique_ptr<RedisConnection> connection);

    RedisAddress address_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
    std::mutex operatorMutex_;
    std::unique_ptr<RedisConnection> operatorConnection_;
};

} // namespace leaderboard
