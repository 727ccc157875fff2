#include "server/WebFiles.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace leaderboard {

namespace fs = std::filesystem;

WebFiles::WebFiles(const std::string& root, std::string apiKey, std::string secretKey) {
    std::error_code ec;
    root_ = fs::canonical(root, ec);
    if (ec || !fs::is_directory(root_, ec))
        throw std::invalid_argument("The game's files folder \"" + root + "\" is not a folder");
    nlohmann::json config = {{"leaderboardApiKey", std::move(apiKey)}, {"leaderboardSecretKey", std::move(secretKey)}};
    config_ = config.dump();
}

std::string WebFiles::ContentTypeFor(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".json") return "application/json";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".ico") return "image/x-icon";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

std::optional<WebFiles::File> WebFiles::Find(const std::string& requestPath) const {
    if (requestPath.empty() || requestPath[0] != '/') return std::nullopt;
    if (requestPath == "/zs-config.json") return File{config_, "application/json"};
    std::string relative = requestPath == "/" ? "index.html" : requestPath.substr(1);
    // Names with a way out of the folder, or odd enough to mean something else to the
    // file system, are not looked up at all.
    if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) return std::nullopt;
    std::stringstream parts(relative);
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (!relative.empty() && relative.back() == '/') return std::nullopt;

    std::error_code ec;
    const fs::path file = fs::canonical(root_ / relative, ec);
    if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
    // A link inside the folder may lead out of it.
    auto [rootEnd, fileIt] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
    if (rootEnd != root_.end()) return std::nullopt;

    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream body;
    body << in.rdbuf();
    return File{body.str(), ContentTypeFor(file)};
}

} // namespace leaderboard
