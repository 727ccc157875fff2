#pragma once
// The browser game's files, served from one folder beside the service's API, so one
// address gives a player the game and its statistics. Only regular files inside the folder
// are served (no "..", no links leading out of it), each with its content type.
// zs-config.json is made on the fly: it tells the page the API key and secret key it
// signs its calls with (anyone can read them there; see server/README.md).
#include <filesystem>
#include <optional>
#include <string>

namespace leaderboard {

class WebFiles {
public:
    struct File {
        std::string body;
        std::string contentType;
    };

    // Throws std::invalid_argument when `root` is not a folder.
    WebFiles(const std::string& root, std::string apiKey, std::string secretKey);

    // The file for a request path ("/" is index.html); nothing when there is none to give.
    std::optional<File> Find(const std::string& requestPath) const;

    static std::string ContentTypeFor(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
    std::string config_;
};

} // namespace leaderboard
