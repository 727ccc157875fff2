/*
 * Runs a real Redis Cluster of local server processes and lets a test disturb it by moving slots
 * or killing nodes. The constructor starts the nodes, has redis-cli join them and returns once the
 * cluster is ready. Later calls put their questions to the nodes themselves, so answers follow the
 * cluster's present state and not a remembered layout. Killed nodes are passed over by their
 * process id. After a disturbance, WaitUntilOk tells when the remaining nodes agree again.
 */
#include "tests/support/RedisCluster.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Empty for a missing reply and for one without text, such as an integer. The length is passed on,
// so zero bytes inside survive.
std::string text(const leaderboard::RedisReply& reply) {
    return reply && reply->str ? std::string(reply->str, reply->len) : std::string();
}

// Failures come back as text and not as an exception, so the caller must look for the words that
// mean success. The number shown is the raw wait status: an exit code of 1 reads as 256.
std::string runCommand(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot run " + command;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    if (status != 0) output = "failed (" + std::to_string(status) + "): " + output;
    return output;
}

} // namespace

RedisCluster::RedisCluster(int nodeTimeoutMs) {
    // With one replica per master, six nodes make three masters, the fewest redis-cli accepts for
    // a cluster.
    for (int i = 0; i < 6; ++i) {
        nodes_.push_back(std::make_unique<RedisServer>(std::vector<std::string>{
            "--cluster-enabled", "yes", "--cluster-config-file", "{dir}/nodes.conf", "--cluster-node-timeout",
            std::to_string(nodeTimeoutMs), "--cluster-port", "{free-port}", "--appendonly", "no"}));
    }
    std::string command = "redis-cli --cluster create";
    for (const auto& node : nodes_) command += " 127.0.0.1:" + std::to_string(node->Port());
    command += " --cluster-replicas 1 --cluster-yes";
    std::string output = runCommand(command);
    if (output.find("[OK] All 16384 slots covered") == std::string::npos) {
        throw std::runtime_error("redis-cli could not create the cluster: " + output);
    }
    // redis-cli can be done before every node sees the cluster as ok and the replicas have caught
    // up. If this throws, the nodes already started are destroyed with nodes_.
    if (!WaitUntilOk()) throw std::runtime_error("the Redis Cluster did not become ready");
}

RedisCluster::~RedisCluster() = default;

std::vector<leaderboard::RedisAddress> RedisCluster::Seeds() const {
    std::vector<leaderboard::RedisAddress> seeds;
    for (const auto& node : nodes_) {
        if (node->Pid() <= 0) continue;
        leaderboard::RedisAddress address;
        address.Port = node->Port();
        seeds.push_back(address);
    }
    return seeds;
}

std::vector<int> RedisCluster::Ports() const {
    std::vector<int> ports;
    for (const auto& node : nodes_) {
        if (node->Pid() > 0) ports.push_back(node->Port());
    }
    return ports;
}

leaderboard::RedisReply RedisCluster::Command(int port, const leaderboard::RedisCommand& command) {
    leaderboard::RedisAddress address;
    address.Port = port;
    // A fresh connection for each command, so none is left over to a node that gets killed.
    leaderboard::RedisConnection connection(address);
    return connection.Command(command);
}

bool RedisCluster::replicasInSync() {
    for (int port : Ports()) {
        const std::string info = text(Command(port, {"INFO", "replication"}));
        // Masters pass at once; a replica passes when its link to its master is up.
        if (info.find("role:slave") != std::string::npos && info.find("master_link_status:up") == std::string::npos) {
            return false;
        }
    }
    return true;
}

// Every live node has to report ok in the same round, since nodes can differ in their view for a
// while. The deadline is checked between rounds, so a slow round may overrun it, and a timeout of
// 0 returns false without asking.
bool RedisCluster::WaitUntilOk(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        bool ok = true;
        try {
            for (int port : Ports()) {
                const std::string info = text(Command(port, {"CLUSTER", "INFO"}));
                if (info.find("cluster_state:ok") == std::string::npos ||
                    info.find("cluster_slots_ok:16384") == std::string::npos) {
                    ok = false;
                    break;
                }
            }
            ok = ok && replicasInSync();
        } catch (const std::exception&) {
            // A node that cannot answer yet means another round, not a failure.
            ok = false;
        }
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string RedisCluster::nodeId(int port) { return text(Command(port, {"CLUSTER", "MYID"})); }

int RedisCluster::MasterOf(int slot) {
    for (int port : Ports()) {
        // A node that fails to answer is skipped and the next is asked; 0 means that none named an
        // owner.
        try {
            leaderboard::RedisReply slots = Command(port, {"CLUSTER", "SLOTS"});
            for (std::size_t i = 0; slots && i < slots->elements; ++i) {
                const redisReply* range = slots->element[i];
                // An entry holds first slot, last slot, then the master as address and port, then
                // replicas. For 0 to 5460, slot 5000 matches and element 2 gives the master's
                // port.
                if (range->element[0]->integer <= slot && slot <= range->element[1]->integer) {
                    return static_cast<int>(range->element[2]->element[1]->integer);
                }
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}

int RedisCluster::OtherMaster(int port) {
    for (int candidate : Ports()) {
        if (candidate == port) continue;
        const std::string info = text(Command(candidate, {"INFO", "replication"}));
        if (info.find("role:master") != std::string::npos) return candidate;
    }
    return 0;
}

// Expects toPort to be a master other than the slot's present one, such as OtherMaster finds.
void RedisCluster::MigrateSlot(int slot, int toPort, const std::function<void()>& whileMoving) {
    const int fromPort = MasterOf(slot);
    const std::string slotText = std::to_string(slot);
    const std::string fromId = nodeId(fromPort);
    const std::string toId = nodeId(toPort);
    // The target is prepared first: once the source is migrating it sends clients there for keys
    // it lacks, and the target must be ready to take them.
    Command(toPort, {"CLUSTER", "SETSLOT", slotText, "IMPORTING", fromId});
    Command(fromPort, {"CLUSTER", "SETSLOT", slotText, "MIGRATING", toId});
    for (;;) {
        // Moved keys leave the source, so asking again yields the next batch: 120 keys go as 50,
        // 50 and 20, then an empty answer ends the loop.
        leaderboard::RedisReply keys = Command(fromPort, {"CLUSTER", "GETKEYSINSLOT", slotText, "50"});
        if (!keys || keys->elements == 0) break;
        leaderboard::RedisCommand migrate{"MIGRATE", "127.0.0.1", std::to_string(toPort), "", "0", "5000", "KEYS"};
        for (std::size_t i = 0; i < keys->elements; ++i) migrate.push_back(std::string(keys->element[i]->str, keys->element[i]->len));
        leaderboard::RedisReply moved = Command(fromPort, migrate);
        if (moved->type == REDIS_REPLY_ERROR) throw std::runtime_error("MIGRATE failed: " + text(moved));
    }
    // At this point the keys are on the target while the source still owns the slot, so clients
    // are answered with ASK and not MOVED.
    if (whileMoving) whileMoving();
    // The target takes the slot before the source gives it up, so it is not left without an owner.
    Command(toPort, {"CLUSTER", "SETSLOT", slotText, "NODE", toId});
    Command(fromPort, {"CLUSTER", "SETSLOT", slotText, "NODE", toId});
    // The others are told directly and need not wait for the news to spread between nodes.
    for (int port : Ports()) {
        if (port != toPort && port != fromPort) Command(port, {"CLUSTER", "SETSLOT", slotText, "NODE", toId});
    }
}

void RedisCluster::Kill(int port) {
    for (auto& node : nodes_) {
        // An unknown port or a node already dead is ignored. The entry stays in nodes_, which is
        // why the other methods check Pid.
        if (node->Port() == port && node->Pid() > 0) node->Kill();
    }
}

} // namespace testing_support
