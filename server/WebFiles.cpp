/*
 * Serves the files under one root folder over HTTP, plus one JSON answer built at construction. A
 * request path is checked and resolved to a real file inside the root, then loaded through a cache
 * that holds the body, its compressed twins and their tags. The cached entry is reused while a
 * stamp of sizes and times still matches the disk, so a rebuild shows up without a restart. The
 * answer is then shaped by the request's Accept-Encoding and If-None-Match. Requests may run in
 * parallel: `mutex_` guards the cache map, and entries are not changed once they are stored.
 */
#include "server/WebFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/services/LeaderboardSignature.h"
#include "server/EntityTag.h"

namespace leaderboard {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream body;
    // Inserting an empty buffer sets failbit on `body`, not on `in`, so an empty file still comes
    // back as an empty string.
    body << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return body.str();
}

// Size and modification time: what tells a cached copy from a rebuilt file.
std::optional<std::pair<std::uintmax_t, fs::file_time_type>> statOf(const fs::path& file) {
    // The error_code overloads don't throw, so a file that vanishes between these calls during a
    // rebuild gives nullopt.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return std::make_pair(size, time);
}

} // namespace

WebFiles::WebFiles(const std::string& root, std::string apiKey, std::string secretKey) {
    std::error_code ec;
    // `inside` compares this with other canonical paths; a root kept with a link or ".." in it
    // would match none of them.
    root_ = fs::canonical(root, ec);
    if (ec || !fs::is_directory(root_, ec))
        throw std::invalid_argument("The game's files folder \"" + root + "\" is not a folder");
    nlohmann::json config = {{"leaderboardApiKey", std::move(apiKey)}, {"leaderboardSecretKey", std::move(secretKey)}};
    config_.contentType = "application/json";
    config_.identity.body = config.dump();
    config_.identity.etag = EntityTag::For(config_.identity.body);
}

// The match is case-sensitive, so ".PNG" gets the fallback type. Answers carry nosniff, so a
// browser won't guess a better one: a new kind of script or stylesheet needs its line here.
std::string WebFiles::ContentTypeFor(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".json") return "application/json";
    if (ext == ".webmanifest") return "application/manifest+json";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".ico") return "image/x-icon";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// True for a name like "app.3f2a9c10.js": the stem is "app.3f2a9c10", and the part after its last
// dot is 8 to 64 lower-case hex digits that begin the body's SHA-256. Checking the real hash
// matters because the result picks the immutable cache header, and a name that merely looks hashed
// could later hold other content.
bool WebFiles::NamedByItsHash(const fs::path& file, const std::string& body) {
    const std::string stem = file.stem().string();
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string hash = stem.substr(dot + 1);
    if (hash.size() < 8 || hash.size() > 64) return false;
    if (!std::all_of(hash.begin(), hash.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); }))
        return false;
    return engine::LeaderboardSignature::Sha256Hex(body).compare(0, hash.size(), hash) == 0;
}

// Resolves links first, so the file must exist, then checks that every component of the root leads
// the result.
std::optional<fs::path> WebFiles::inside(const fs::path& candidate) const {
    std::error_code ec;
    const fs::path file = fs::canonical(candidate, ec);
    if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
    // A link inside the folder may lead out of it.
    auto [rootEnd, fileIt] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
    // Components are compared, not characters: with root /srv/game, the path /srv/game2/a.js stops
    // matching at "game2" and is refused.
    if (rootEnd != root_.end()) return std::nullopt;
    return file;
}

std::optional<fs::path> WebFiles::locate(const std::string& requestPath) const {
    if (requestPath.empty() || requestPath[0] != '/') return std::nullopt;
    std::string relative = requestPath == "/" ? "index.html" : requestPath.substr(1);
    // Names with a way out of the folder, or odd enough to mean something else to the
    // file system, are not looked up at all.
    if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) return std::nullopt;
    // Empty parts matter too: "//etc/x" leaves "/etc/x", and joining an absolute path to `root_`
    // would replace the root.
    std::stringstream parts(relative);
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..") return std::nullopt;
    // getline yields no last empty part for "a/", so a trailing slash needs its own check.
    if (!relative.empty() && relative.back() == '/') return std::nullopt;
    return inside(root_ / relative);
}

std::shared_ptr<const WebFiles::Entry> WebFiles::load(const fs::path& file) const {
    const auto self = statOf(file);
    if (!self) return nullptr;
    // A twin is used only while it is inside the folder and no older than the file: one
    // left from an earlier build would send the old game.
    struct Twin {
        const char* suffix;
        std::optional<fs::path> path;
    };
    Twin twins[] = {{".gz", std::nullopt}, {".br", std::nullopt}};
    // The stamp is taken before the bodies are read. If a file changes in between, the entry keeps
    // the older stamp and the next request loads it again. Usable twins are part of it, so adding,
    // replacing or removing one also forces a reload.
    std::ostringstream stamp;
    stamp << self->first << ':' << self->second.time_since_epoch().count();
    for (Twin& twin : twins) {
        fs::path candidate = file;
        candidate += twin.suffix;
        if (auto found = inside(candidate)) {
            const auto s = statOf(*found);
            // Equal times count as fresh, since a compressor may copy the source's time to its
            // output.
            if (s && s->second >= self->second) {
                twin.path = found;
                stamp << twin.suffix << s->first << ':' << s->second.time_since_epoch().count();
            }
        }
    }
    const std::string key = file.string();
    {
        // Held only for the lookup; reading and hashing run unlocked so that a slow load doesn't
        // hold up other requests. Two threads may load the same file at once, and the later one
        // simply replaces the entry.
        std::lock_guard lock(mutex_);
        auto it = cache_.find(key);
        if (it != cache_.end() && it->second->stamp == stamp.str()) return it->second;
    }
    auto entry = std::make_shared<Entry>();
    entry->stamp = stamp.str();
    auto body = readAll(file);
    if (!body) return nullptr;
    entry->contentType = ContentTypeFor(file);
    entry->immutable = NamedByItsHash(file, *body);
    entry->identity = {std::move(*body), ""};
    entry->identity.etag = EntityTag::For(entry->identity.body);
    for (const Twin& twin : twins) {
        if (!twin.path) continue;
        auto twinBody = readAll(*twin.path);
        if (!twinBody) continue;
        Variant v{std::move(*twinBody), ""};
        v.etag = EntityTag::For(v.body);
        (std::string(twin.suffix) == ".gz" ? entry->gzip : entry->brotli) = std::move(v);
    }
    std::lock_guard lock(mutex_);
    // A rebuild leaves the old hashed names behind; their copies go with them.
    for (auto it = cache_.begin(); it != cache_.end();) {
        std::error_code ec;
        // An error from exists counts as missing, which costs no more than a reload. Erasing is
        // harmless to requests still using the entry, as they hold their own shared_ptr.
        if (it->first != key && !fs::exists(it->first, ec)) it = cache_.erase(it);
        else ++it;
    }
    cache_[key] = entry;
    return entry;
}

std::size_t WebFiles::CachedFiles() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

std::optional<WebFiles::File> WebFiles::Find(const std::string& requestPath) const {
    // Tested before the disk, so a file of this name in the root is not served.
    if (requestPath == "/zs-config.json") return File{config_.identity.body, config_.contentType};
    auto file = locate(requestPath);
    if (!file) return std::nullopt;
    auto entry = load(*file);
    if (!entry) return std::nullopt;
    return File{entry->identity.body, entry->contentType};
}

HttpResponse WebFiles::Answer(const HttpRequest& request) const {
    std::shared_ptr<const Entry> entry;
    if (request.Path == "/zs-config.json") {
        // `config_` is a member, so the pointer gets a deleter that does nothing.
        entry = std::shared_ptr<const Entry>(&config_, [](const Entry*) {});
    } else if (auto file = locate(request.Path)) {
        entry = load(*file);
    }
    if (!entry) return HttpErrorResponse(404, "not_found", "There is no such file.");

    // Only codings this entry holds are offered; the dereferences below rely on the choice being
    // one of these or Identity.
    std::vector<ContentCoding> available;
    if (entry->brotli) available.push_back(ContentCoding::Brotli);
    if (entry->gzip) available.push_back(ContentCoding::Gzip);
    const auto coding = AcceptEncoding::Choose(request.Header("Accept-Encoding"), available);
    if (!coding) {
        HttpResponse refused = HttpErrorResponse(406, "not_acceptable", "This file is sent as br, gzip or as it is.");
        // Keeps a shared cache from giving this refusal to clients that accept other codings.
        refused.Headers = {{"Vary", "Accept-Encoding"}};
        return refused;
    }
    const Variant& variant = *coding == ContentCoding::Brotli ? *entry->brotli
                             : *coding == ContentCoding::Gzip ? *entry->gzip
                                                              : entry->identity;

    HttpResponse response;
    response.Headers = {{"Cache-Control", entry->immutable ? ImmutableCache : RevalidateCache},
                        {"ETag", variant.etag},
                        {"Vary", "Accept-Encoding"},
                        {"X-Content-Type-Options", "nosniff"}};
    // Compared after the coding is chosen, because each variant has its own tag. The 304 keeps the
    // caching headers set above but has no body or content type.
    if (EntityTag::Matches(request.Header("If-None-Match"), variant.etag)) {
        response.Status = 304;
        response.ContentType.clear();
        return response;
    }
    if (*coding != ContentCoding::Identity)
        response.Headers.emplace_back("Content-Encoding", std::string(AcceptEncoding::Name(*coding)));
    // The type is the original file's, even when the body is a compressed twin.
    response.ContentType = entry->contentType;
    response.Body = variant.body;
    return response;
}

} // namespace leaderboard
