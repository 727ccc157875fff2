/*
 * Sends each request to the node that a cached slot map names, and corrects that map from the
 * redirections and failures it meets. Run loops from slot to node to pooled connection until a
 * reply is no redirection or the patience runs out; RunAll tries a batch on one node and hands the
 * leftovers to Run. mutex_ guards the map and the pools and is held briefly. refreshMutex_ covers
 * a whole refresh with its network calls, and is taken first, never while mutex_ is held.
 */
#include "server/RedisClusterRouter.h"

#include <cstring>
#include <thread>

#include "server/ScoreStore.h"

namespace leaderboard {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long one request waits for a cluster that is moving a slot or replacing a master.
constexpr milliseconds Patience{5000};
constexpr milliseconds RefreshAtMostEvery{100};

bool isError(const redisReply* reply, const char* word) { return RedisRouter::IsError(reply, word); }

bool isRedirection(const redisReply* reply) { return RedisRouter::Redirects(reply); }

std::string redirectionTarget(const redisReply* reply) { return RedisRouter::RedirectionTarget(reply); }

// Splits at the last colon, so "node-a:7001" gives host node-a and port 7001, and brackets around
// an IPv6 host are removed. The database is 0 because a cluster has no other.
RedisAddress addressOf(const RedisAddress& base, const std::string& node) {
    RedisAddress address = base;
    auto colon = node.rfind(':');
    address.Host = node.substr(0, colon);
    if (address.Host.size() > 2 && address.Host.front() == '[') address.Host = address.Host.substr(1, address.Host.size() - 2);
    address.Port = colon == std::string::npos ? 6379 : std::atoi(node.c_str() + colon + 1);
    address.Database = 0;
    return address;
}

std::string nodeName(const std::string& host, long long port) { return host + ":" + std::to_string(port); }

} // namespace

// The word must end the text or be followed by a space, so "ASK" matches "ASK 12 node-a:7001" but
// not "ASKING". A null reply is no error.
bool RedisRouter::IsError(const redisReply* reply, const char* word) {
    if (!reply || reply->type != REDIS_REPLY_ERROR) return false;
    const std::size_t n = std::strlen(word);
    return reply->len >= n && std::strncmp(reply->str, word, n) == 0 && (reply->len == n || reply->str[n] == ' ');
}

// Takes the text after the last space: "MOVED 3999 node-a:7001" gives "node-a:7001". The other
// retried errors do not end in a node, and the reply must not be null.
std::string RedisRouter::RedirectionTarget(const redisReply* reply) {
    std::string text(reply->str, reply->len);
    auto last = text.rfind(' ');
    return last == std::string::npos ? std::string() : text.substr(last + 1);
}

bool RedisRouter::Redirects(const redisReply* reply) {
    return isError(reply, "MOVED") || isError(reply, "ASK") || isError(reply, "TRYAGAIN") ||
           isError(reply, "CLUSTERDOWN") || isError(reply, "LOADING") || isError(reply, "MASTERDOWN") ||
           isError(reply, "READONLY");
}

std::optional<RedisAddress> RedisClusterRouter::Owner(const std::string& key) {
    const std::string node = NodeOf(SlotOf(key));
    if (node.empty()) return std::nullopt;
    return addressOf(base_, node);
}

std::optional<RedisAddress> RedisClusterRouter::Moved(const std::string& key, const std::string& node) {
    if (node.empty()) return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        slots_[static_cast<std::size_t>(SlotOf(key))] = node;
    }
    return addressOf(base_, node);
}

std::optional<RedisAddress> RedisClusterRouter::AddressOf(const std::string& node) {
    if (node.empty()) return std::nullopt;
    return addressOf(base_, node);
}

void RedisClusterRouter::Lost(const std::string&) { refreshSoon(); }

// Works bit by bit with polynomial 0x1021 from a start value of 0. The single byte 0x01 enters as
// 0x0100, seven shifts make it 0x8000, and the eighth drops the top bit and leaves 0x1021.
std::uint16_t RedisClusterRouter::Crc16(std::string_view data) {
    std::uint16_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

// Keys with the same hash tag share a slot, so "{a}x" and "{a}y" meet on one node, while "{}x" is
// hashed whole. The mask equals modulo 16384 because that is a power of two.
int RedisClusterRouter::SlotOf(std::string_view key) {
    auto open = key.find('{');
    if (open != std::string_view::npos) {
        auto close = key.find('}', open + 1);
        if (close != std::string_view::npos && close != open + 1) key = key.substr(open + 1, close - open - 1);
    }
    return Crc16(key) & (Slots - 1);
}

RedisClusterRouter::RedisClusterRouter(std::vector<RedisAddress> seeds)
    : base_(seeds.empty() ? RedisAddress{} : seeds.front()), seeds_(std::move(seeds)),
      slots_(Slots) {
    base_.Database = 0;
    // Runs before mutex_ is taken, since Refresh locks it too and the mutex is not recursive.
    Refresh();
    std::lock_guard lock(mutex_);
    for (const auto& node : slots_) {
        if (!node.empty()) return;
    }
    std::string names;
    for (const auto& seed : seeds_) names += (names.empty() ? "" : ", ") + nodeName(seed.Host, seed.Port);
    throw StoreUnavailable("No node of the Redis Cluster (" + names + ") answered with its slot map");
}

// Builds the map aside and moves it in under the lock, so readers see the old map or the new one
// whole. Slots that no range covers become empty, which means no owner.
bool RedisClusterRouter::refreshFrom(const RedisAddress& address) {
    try {
        RedisConnection c(address);
        RedisReply reply = c.Command({"CLUSTER", "SLOTS"});
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) return false;
        std::vector<std::string> map(Slots);
        for (std::size_t i = 0; i < reply->elements; ++i) {
            const redisReply* range = reply->element[i];
            if (range->type != REDIS_REPLY_ARRAY || range->elements < 3 || range->element[2]->type != REDIS_REPLY_ARRAY ||
                range->element[2]->elements < 2) {
                continue;
            }
            const redisReply* master = range->element[2];
            // An empty host means the node we asked.
            std::string host(master->element[0]->str ? master->element[0]->str : "", master->element[0]->len);
            if (host.empty()) host = address.Host;
            const std::string node = nodeName(host, master->element[1]->integer);
            const long long first = range->element[0]->integer;
            const long long last = range->element[1]->integer;
            // The range includes both ends, so 0 to 5460 fills 5461 entries; the limits keep the
            // index inside the map.
            for (long long slot = std::max(0LL, first); slot <= last && slot < Slots; ++slot) {
                map[static_cast<std::size_t>(slot)] = node;
            }
        }
        std::lock_guard lock(mutex_);
        slots_ = std::move(map);
        return true;
    } catch (const StoreUnavailable&) {
        return false;
    }
}

void RedisClusterRouter::Refresh() {
    std::lock_guard refreshing(refreshMutex_);
    // Nodes already in use are asked before the seeds. The first that answers wins; if none does,
    // the old map stays.
    std::vector<RedisAddress> candidates;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [node, pool] : pools_) candidates.push_back(pool->Address());
    }
    candidates.insert(candidates.end(), seeds_.begin(), seeds_.end());
    for (const auto& candidate : candidates) {
        if (refreshFrom(candidate)) break;
    }
    // Set after a failed round too, so refreshSoon does not ask a cluster that is down without
    // pause.
    lastRefresh_ = Clock::now();
}

void RedisClusterRouter::refreshSoon() {
    {
        // The lock is only tried, because waiting would hold this request up behind another
        // thread's network calls. It is released before Refresh, which takes the same mutex.
        std::unique_lock refreshing(refreshMutex_, std::try_to_lock);
        // Another thread is learning the map right now, or has just done so.
        if (!refreshing.owns_lock() || Clock::now() - lastRefresh_ < RefreshAtMostEvery) return;
    }
    Refresh();
}

std::string RedisClusterRouter::NodeOf(int slot) {
    std::lock_guard lock(mutex_);
    return slots_[static_cast<std::size_t>(slot)];
}

// The reference outlives the lock because pools are never removed. Making a pool opens no
// connection, so the lock is not held over the network.
RedisNodePool& RedisClusterRouter::pool(const std::string& node) {
    std::lock_guard lock(mutex_);
    auto& pool = pools_[node];
    if (!pool) pool = std::make_unique<RedisNodePool>(addressOf(base_, node));
    return *pool;
}

RedisResult RedisClusterRouter::Run(const std::string& key, const RedisRequest& request) {
    const int slot = SlotOf(key);
    const auto deadline = Clock::now() + Patience;
    Target target{NodeOf(slot)};
    std::string last = "no node serves the slot";
    for (int attempt = 0;; ++attempt) {
        // The deadline is checked between attempts and does not cut one short. The first retry
        // does not wait; attempt 2 waits 40 ms, and from attempt 10 on it is 200 ms.
        if (attempt > 0) {
            if (Clock::now() > deadline) {
                throw StoreUnavailable("The Redis Cluster did not serve slot " + std::to_string(slot) + ": " + last);
            }
            // Redirections are followed at once; waiting for the cluster backs off a little.
            if (!target.asking && attempt > 1) std::this_thread::sleep_for(milliseconds(std::min(20 * attempt, 200)));
        }
        if (target.node.empty()) {
            refreshSoon();
            target = {NodeOf(slot)};
            if (target.node.empty()) continue;
        }
        RedisNodePool& node = pool(target.node);
        std::unique_ptr<RedisConnection> connection;
        try {
            connection = node.Acquire();
        } catch (const StoreUnavailable& error) {
            // Nothing was sent: once the map has moved on (a replica taking over), try again.
            last = error.what();
            refreshSoon();
            target = {NodeOf(slot)};
            continue;
        }
        RedisResult result;
        try {
            result = RunOnConnection(*connection, request, target.asking);
        } catch (const StoreUnavailable&) {
            // It may have run before the node went away, so it is not sent again.
            refreshSoon();
            throw;
        }
        node.Release(std::move(connection));
        const redisReply* reply = result.Reply.get();
        if (!isRedirection(reply)) return result;
        last.assign(reply->str, reply->len);
        if (isError(reply, "MOVED")) {
            const std::string moved = redirectionTarget(reply);
            {
                std::lock_guard lock(mutex_);
                slots_[static_cast<std::size_t>(slot)] = moved;
            }
            refreshSoon();
            // Goes straight to the node the reply named, since refreshSoon may have done nothing.
            target = {moved};
        } else if (isError(reply, "ASK")) {
            // ASK holds for this one command while the slot is being moved, so the map is left
            // alone.
            target = {redirectionTarget(reply), true};
        } else {
            // TRYAGAIN comes while a slot's keys are split between two nodes; a new map would not
            // help, only time does.
            if (!isError(reply, "TRYAGAIN")) refreshSoon();
            target = {NodeOf(slot)};
        }
    }
}

std::vector<RedisReply> RedisClusterRouter::RunAll(const std::string& key, const std::vector<RedisCommand>& commands) {
    const int slot = SlotOf(key);
    std::vector<RedisReply> replies;
    std::string node = NodeOf(slot);
    if (!node.empty()) {
        try {
            replies = pool(node).RunAll(key, commands);
        } catch (const StoreUnavailable&) {
            replies.clear();
        }
    }
    // From here on there is one entry per command, and a null entry marks one without a reply.
    if (replies.size() != commands.size()) replies.resize(commands.size());
    // What was redirected (or never sent) goes again one by one, each to where it belongs.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!replies[i] || isRedirection(replies[i].get())) replies[i] = Run(key, RedisRequest{commands[i], {}, 0}).Reply;
    }
    return replies;
}

} // namespace leaderboard
