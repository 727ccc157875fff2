#pragma once
// A Redis Cluster of Debian's redis-server for one test: three masters with one replica
// each on loopback ports, made with `redis-cli --cluster create`, ready (every slot served,
// every replica in sync) when the constructor returns. Every process is stopped when this
// goes, and only those.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/RedisConnection.h"
#include "tests/support/RedisServer.h"

namespace testing_support {

class RedisCluster {
public:
    // `nodeTimeoutMs`: how soon a silent master is failed over. Throws std::runtime_error.
    explicit RedisCluster(int nodeTimeoutMs = 2000);
    ~RedisCluster();

    // Every node's address, for the service's --redis-cluster.
    std::vector<leaderboard::RedisAddress> Seeds() const;
    std::vector<int> Ports() const;

    // The port of the master that serves a slot now (asked of a live node).
    int MasterOf(int slot);
    // Another master than this one.
    int OtherMaster(int port);
    // Moves a slot with its keys from its master to another, the way an operator's
    // resharding does (IMPORTING/MIGRATING, MIGRATE in batches, SETSLOT NODE).
    // `whileMoving` runs once the keys have moved but before the slot is handed over,
    // while clients are still sent on with ASK.
    void MigrateSlot(int slot, int toPort, const std::function<void()>& whileMoving = {});
    // Kills a node with SIGKILL (no goodbye to the cluster) and reaps it.
    void Kill(int port);
    // Waits (bounded) until the live nodes agree the cluster is ok; false if they do not.
    bool WaitUntilOk(int timeoutMs = 30000);

    leaderboard::RedisReply Command(int port, const leaderboard::RedisCommand& command);

private:
    std::string nodeId(int port);
    bool replicasInSync();

    std::vector<std::unique_ptr<RedisServer>> nodes_;
};

} // namespace testing_support
