#pragma once
// Scores in Redis sorted sets, for many service processes behind one address.
// Per game, all keys share one hash tag ({game name}), so each request's script touches a
// single Redis Cluster slot:
//   <prefix>:{game}:game        marker that the game exists
//   <prefix>:{game}:scores      sorted set user -> best score (ZADD GT keeps the highest)
//   <prefix>:{game}:nonce:<n>   used request nonces, expiring on their own
//   <prefix>:games              set of game names, for operators
// A request is one EVALSHA: the existence check, the nonce and the work happen atomically.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

struct redisContext;

namespace leaderboard {

struct RedisAddress {
    std::string Host = "127.0.0.1";
    int Port = 6379;
    int Database = 0;
    std::string Password;  // empty: no AUTH
    std::string KeyPrefix = "lb";

    // redis://host[:port][/db]; false when the text is not such an address.
    static bool Parse(const std::string& url, RedisAddress& out);
};

class RedisScoreStore : public ScoreStore {
public:
    // Connects once to check the server is there; throws StoreUnavailable when it is not.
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

    class Connection;

private:
    class Lease;
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    RedisAddress address_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

} // namespace leaderboard
