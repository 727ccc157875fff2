#pragma once
// Scores in Redis sorted sets, for many service processes behind one address, on one
// Redis server or a Redis Cluster. Per game, all keys share one hash tag ({game name}), so
// everything one request touches lies in a single cluster slot:
//   <prefix>:{game}:game        marker that the game exists
//   <prefix>:{game}:scores      sorted set user -> best score (ZADD GT keeps the highest)
//   <prefix>:{game}:bounds      hash min, max: the scores clients may save
//   <prefix>:{game}:nonces:<t> hash of the nonces used by requests signed at second t,
//                               expiring once such a request is refused as stale
//   <prefix>:games              set of game names, for operators
// Every request is one script, run in one round trip, that checks the game and uses up
// the request's nonce (HSETNX) first, so a replayed request writes nothing and a rank is
// counted in the same step as the score is read.
//
// On a thread that runs an event loop (the service's I/O threads), the request-side calls
// answer later: each loop keeps its own connection to each Redis server, and every request
// its connections make in one turn goes out in one write (see RedisPipeline), so a thread
// never blocks on a round trip. MOVED and ASK are followed on the loop too (MOVED teaches
// the router's map the slot's new owner), a bounded number in a row; TRYAGAIN and
// CLUSTERDOWN are asked again after a pause on a loop timer, until the request's deadline.
// Other refusals (LOADING, READONLY, MASTERDOWN), and failures before a command was
// written, go through the router's blocking path, which learns the whole map again.
//
// A request that meets the read time-out (Redis busy migrating a slot, say) is sent again
// with the same nonce and attempt token until the address's RequestDeadline, so it is
// answered once Redis is back instead of failing.
//
// With WaitReplicas above 0, a save is confirmed only once WAIT reports that many
// replicas have it, so losing the master loses no confirmed save. Those saves go on a
// second connection per loop and server, one WAIT after each write of them, so a WAIT
// holds back no rank or top list.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/RedisPipeline.h"
#include "server/RedisRouter.h"
#include "server/ScoreStore.h"

namespace leaderboard {

class RedisScoreStore : public ScoreStore {
public:
    // One Redis server. Connects to check it is there; throws StoreUnavailable.
    explicit RedisScoreStore(RedisAddress address, int waitReplicas = 0);
    // A Redis Cluster, learnt from any of `seeds`; throws StoreUnavailable.
    static std::shared_ptr<RedisScoreStore> Cluster(std::vector<RedisAddress> seeds, int waitReplicas = 0);
    ~RedisScoreStore() override;

    bool CreateGame(const std::string& game) override;
    bool HasGame(const std::string& game) override;
    std::vector<std::string> Games() override;
    void PutScore(const std::string& game, const std::string& user, double score) override;
    void SaveScores(const std::string& game,
                    const std::vector<std::pair<std::string, double>>& scores) override;
    void SetScoreBounds(const std::string& game, const ScoreBounds& bounds) override;
    bool RemoveScore(const std::string& game, const std::string& user) override;
    std::vector<RankedScore> ListTop(const std::string& game, int count) override;

    StoreStatus SaveScore(const RequestNonce& nonce, const std::string& game,
                          const std::string& user, double score, double& best) override;
    StoreStatus GetRank(const RequestNonce& nonce, const std::string& game,
                        const std::string& user, std::optional<RankedScore>& found) override;
    StoreStatus GetTop(const RequestNonce& nonce, const std::string& game, int count,
                       std::vector<RankedScore>& top) override;
    // The store must outlive the event loops that call these.
    void SaveScoreLater(const RequestNonce& nonce, const std::string& game, const std::string& user, double score,
                        StoreDone done) override;
    void GetRankLater(const RequestNonce& nonce, const std::string& game, const std::string& user,
                      StoreDone done) override;
    void GetTopLater(const RequestNonce& nonce, const std::string& game, int count, StoreDone done) override;

    // Redirections (MOVED, ASK, TRYAGAIN, CLUSTERDOWN) the event loops followed
    // themselves, without the blocking path.
    std::uint64_t RedirectionsFollowed() const { return followed_.load(std::memory_order_relaxed); }

    std::string GameKey(const std::string& game) const;
    std::string ScoresKey(const std::string& game) const;
    std::string BoundsKey(const std::string& game) const;
    std::string NonceKey(const std::string& game, std::int64_t timestamp) const;
    std::string GamesKey() const;

private:
    RedisScoreStore(RedisAddress patience, std::unique_ptr<RedisRouter> router, int waitReplicas);
    RedisReply operatorCommand(const std::string& key, const RedisCommand& command);
    void requireGame(const std::string& game);

    RedisRequest saveRequest(const RequestNonce& nonce, const std::string& game, const std::string& user,
                             double score) const;
    RedisRequest rankRequest(const RequestNonce& nonce, const std::string& game, const std::string& user) const;
    RedisRequest topRequest(const RequestNonce& nonce, const std::string& game, int count) const;
    // Blocking, with the retries after a read time-out; throws StoreUnavailable.
    RedisResult runScript(const std::string& key, const RedisRequest& request);

    struct Later;
    void later(std::vector<std::string> keys, RedisRequest request,
               std::function<void(const RedisResult&, StoreAnswer&)> read, StoreDone done);
    std::shared_ptr<RedisPipeline> pipeline(const RedisAddress& address, bool confirmed);
    void send(std::shared_ptr<Later> call);
    void transmit(const std::shared_ptr<Later>& call, const std::shared_ptr<RedisPipeline>& link,
                  const RedisCommand& command, bool fallbackSent);
    void answered(const std::shared_ptr<Later>& call, const std::shared_ptr<RedisPipeline>& link,
                  RedisPipeline::Outcome outcome, bool fallbackSent, long long replicas);
    // Follows a redirection on the loop; what needs the whole map learnt goes to blocking.
    void redirected(const std::shared_ptr<Later>& call, const redisReply* reply);
    void blocking(const std::shared_ptr<Later>& call);
    void finish(const std::shared_ptr<Later>& call, const RedisResult& result);
    void finish(const std::shared_ptr<Later>& call, std::exception_ptr failure);

    std::uint64_t id_;  // tells the event loops' connections of different stores apart
    std::string prefix_;
    RedisAddress patience_;  // its time-outs
    std::unique_ptr<RedisRouter> router_;
    int waitReplicas_ = 0;
    std::atomic<std::uint64_t> followed_{0};
};

} // namespace leaderboard
