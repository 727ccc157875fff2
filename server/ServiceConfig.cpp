/*
 * Turns the service's settings into an open score store and checked keys. A cluster list is
 * preferred to a single Redis address, and that to the SQLite file; for Redis, a password in the
 * environment is added after the address is parsed. The API and secret keys come together from one
 * source, the keys file if one is named, else the environment, while the ticket key may fall back
 * from the first to the second. Settings that cannot be used end in std::invalid_argument.
 */
#include "server/ServiceConfig.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/services/Json.h"
#include "server/RedisScoreStore.h"
#include "server/SqliteScoreStore.h"

namespace leaderboard {

bool ServiceConfig::ParseClusterNodes(const std::string& text, std::vector<RedisAddress>& out) {
    std::vector<RedisAddress> nodes;
    std::size_t start = 0;
    // With <= an empty last piece is still examined: after "a:7000," start equals the size, and
    // the empty piece, having no colon, refuses the whole list. An empty text is refused the same
    // way.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        RedisAddress address;
        if (!RedisAddress::Parse("redis://" + text.substr(start, end - start), address) ||
            text.substr(start, end - start).find('/') != std::string::npos ||
            text.substr(start, end - start).find(':') == std::string::npos) {
            return false;
        }
        nodes.push_back(address);
        start = end + 1;
    }
    if (nodes.empty()) return false;
    out = std::move(nodes);
    return true;
}

std::shared_ptr<ScoreStore> ServiceConfig::OpenStore() const {
    if (!RedisCluster.empty()) {
        std::vector<RedisAddress> nodes;
        if (!ParseClusterNodes(RedisCluster, nodes)) {
            throw std::invalid_argument("\"" + RedisCluster + "\" is not a list of cluster nodes HOST:PORT[,HOST:PORT...]");
        }
        if (const char* password = std::getenv(RedisPasswordVariable)) {
            // One password serves every listed node, as the list has a single variable for it.
            for (auto& node : nodes) node.Password = password;
        }
        return RedisScoreStore::Cluster(nodes, RedisWait);
    }
    if (!RedisUrl.empty()) {
        RedisAddress address;
        if (!RedisAddress::Parse(RedisUrl, address)) {
            throw std::invalid_argument("\"" + RedisUrl + "\" is not a redis://host[:port][/db] address");
        }
        // Replaces whatever Password held after parsing. A variable set to empty text counts as
        // set, because only a null pointer skips this.
        if (const char* password = std::getenv(RedisPasswordVariable)) address.Password = password;
        return std::make_shared<RedisScoreStore>(address, RedisWait);
    }
    return std::make_shared<SqliteScoreStore>(SqlitePath);
}

namespace {
nlohmann::json readKeysFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("The keys file " + path + " cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json;
    engine::ParseJson(text.str(), json);
    return json;
}
} // namespace

engine::LeaderboardKeys ServiceConfig::LoadKeys() const {
    engine::LeaderboardKeys keys;
    if (!KeysFile.empty()) {
        const nlohmann::json json = readKeysFile(KeysFile);
        // The order matters: value() throws on anything but an object, so is_object is asked
        // first. The null default lets a missing entry and one of another type fail the same
        // is_string test.
        if (!json.is_object() || !json.value("leaderboardApiKey", nlohmann::json()).is_string() ||
            !json.value("leaderboardSecretKey", nlohmann::json()).is_string()) {
            throw std::invalid_argument("The keys file " + KeysFile +
                                        " must be a JSON object with \"leaderboardApiKey\" and "
                                        "\"leaderboardSecretKey\"");
        }
        keys.ApiKey = json.at("leaderboardApiKey").get<std::string>();
        keys.SecretKey = json.at("leaderboardSecretKey").get<std::string>();
    } else {
        const char* api = std::getenv(ApiKeyVariable);
        const char* secret = std::getenv(SecretKeyVariable);
        // Both variables are required; one alone is refused just as none is.
        if (!api || !secret) {
            throw std::invalid_argument(std::string("No keys: give --keys-file FILE or set ") + ApiKeyVariable +
                                        " and " + SecretKeyVariable);
        }
        keys.ApiKey = api;
        keys.SecretKey = secret;
    }
    if (!engine::LeaderboardKeys::IsWellFormed(keys.ApiKey)) {
        throw std::invalid_argument("The API key must be 64 lowercase hexadecimal characters");
    }
    // The message says which key is malformed but not its text, so the secret does not reach
    // whatever prints the error.
    if (!engine::LeaderboardKeys::IsWellFormed(keys.SecretKey)) {
        throw std::invalid_argument("The secret key must be 64 lowercase hexadecimal characters");
    }
    return keys;
}

// This key is optional. A keys file without the entry, or with empty text there, leaves the choice
// to the environment variable; an entry that is not text throws even if the variable is set.
std::string ServiceConfig::LoadTicketKey() const {
    std::string key;
    if (!KeysFile.empty()) {
        const nlohmann::json json = readKeysFile(KeysFile);
        if (json.is_object() && json.contains("leaderboardTicketKey")) {
            if (!json.at("leaderboardTicketKey").is_string())
                throw std::invalid_argument("\"leaderboardTicketKey\" in " + KeysFile + " must be text");
            key = json.at("leaderboardTicketKey").get<std::string>();
        }
    }
    if (key.empty()) {
        if (const char* v = std::getenv(TicketKeyVariable)) key = v;
    }
    // Empty passes through as "no ticket key", so callers must expect it; other text has to be
    // well formed, whichever source gave it.
    if (!key.empty() && !engine::LeaderboardKeys::IsWellFormed(key))
        throw std::invalid_argument("The ticket key must be 64 lowercase hexadecimal characters");
    return key;
}

bool ServiceConfig::WriteKeysFile(const std::string& path, const engine::LeaderboardKeys& keys,
                                  std::string& error) {
    // O_EXCL makes the open fail if the path exists, so existing keys are not overwritten, and
    // mode 0600 holds from the moment of creation.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    nlohmann::ordered_json json = {{"leaderboardApiKey", keys.ApiKey}, {"leaderboardSecretKey", keys.SecretKey}};
    std::string text = json.dump(2) + "\n";
    std::size_t written = 0;
    // write may accept only part of the text, so each turn goes on from what has been written;
    // EINTR means nothing was taken and the same piece is tried again.
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close, which may change errno.
            error = "cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Kept as two statements so that the descriptor is closed even when fsync fails.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace leaderboard
