#pragma once
// The browser game's files, served from one folder beside the service's API, so one
// address gives a player the game and its statistics. Only regular files inside the folder
// are served (no "..", no links leading out of it), each with its content type.
// zs-config.json is made on the fly: it tells the page the API key and secret key it
// signs its calls with (anyone can read them there; see server/README.md).
//
// A file may have precompressed twins beside it (game.wasm.br, game.wasm.gz) that the
// build made; the answer takes the one the client accepts best. Every answer carries a
// strong ETag of the bytes it sends, so a repeat visit costs a 304. A file whose name
// holds its own content hash (game.3f2a9c1b.wasm) never changes under that name and may
// be kept a year; every other name is checked again at each load.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/AcceptEncoding.h"
#include "server/HttpFront.h"

namespace leaderboard {

class WebFiles {
public:
    struct File {
        std::string body;
        std::string contentType;
    };

    static constexpr const char* ImmutableCache = "public, max-age=31536000, immutable";
    static constexpr const char* RevalidateCache = "no-cache";

    // Throws std::invalid_argument when `root` is not a folder.
    WebFiles(const std::string& root, std::string apiKey, std::string secretKey);

    // The file for a request path ("/" is index.html), as it is on disk; nothing when
    // there is none to give.
    std::optional<File> Find(const std::string& requestPath) const;

    // The whole answer to a GET: the coding the client accepts, validators, cache rules,
    // 304 when the client's copy is current, 404 when there is no such file.
    HttpResponse Answer(const HttpRequest& request) const;

    // Files kept in memory now (each with its twins).
    std::size_t CachedFiles() const;

    static std::string ContentTypeFor(const std::filesystem::path& file);
    // True when the name's part before its extension is the start of the SHA-256 of
    // `body` in hex, at least eight digits (the build names large files so).
    static bool NamedByItsHash(const std::filesystem::path& file, const std::string& body);

private:
    struct Variant {
        std::string body;
        std::string etag;
    };
    // One file as read from disk with its twins, kept while the disk agrees.
    struct Entry {
        std::string stamp;  // sizes and times of the file and its twins when read
        std::string contentType;
        bool immutable = false;
        Variant identity;
        std::optional<Variant> gzip, brotli;
    };

    std::optional<std::filesystem::path> locate(const std::string& requestPath) const;
    std::optional<std::filesystem::path> inside(const std::filesystem::path& candidate) const;
    std::shared_ptr<const Entry> load(const std::filesystem::path& file) const;

    std::filesystem::path root_;
    Entry config_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, std::shared_ptr<const Entry>> cache_;
};

} // namespace leaderboard
