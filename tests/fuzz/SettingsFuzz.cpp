// settings.json as an operator or a damaged disk leaves it, read the way the game starts.
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "tests/fuzz/FuzzTarget.h"

// Writes each input's raw bytes to a temporary file, loads it as settings, then asks the result
// for its log text, links and addresses, so damaged content has to get through both steps.
ZS_FUZZ_TARGET(settings)(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        engine::Log::SetConsole(false);
        return "/tmp/zs-fuzz-settings-" + std::to_string(::getpid()) + ".json";
    }();
    // The unnamed stream closes at the end of this statement, so the bytes are flushed before Load
    // opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    engine::Settings settings = engine::Settings::Load(path);
    settings.DescribeForLog();
    settings.UrlButtonLinks();
    settings.LeaderboardUrl();
    settings.AdCatalogueUrl();
    std::remove(path.c_str());
    return 0;
}
