// What one stored preference costs on the main thread: each write is committed and
// synced before it returns, so a burst of writes (the win sequence stores about a dozen)
// is paid in full in that frame.
#include "platform/services/PreferencesStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

std::string freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zs-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string(".");
}

void SetIntToFile(benchmark::State& state) {
    const std::string dir = freshFolder();
    {
        engine::PreferencesStore store(dir + "/preferences.sqlite");
        int32_t i = 0;
        for (auto _ : state) store.SetInt("RegularSolves0", ++i);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(SetIntToFile)->Unit(benchmark::kMicrosecond);

void SetSavedGameToFile(benchmark::State& state) {
    const std::string dir = freshFolder();
    std::string savedGame(20000, 'x');  // about the size of an eight-colour save
    {
        engine::PreferencesStore store(dir + "/preferences.sqlite");
        char mark = 0;
        for (auto _ : state) {
            // An unchanged value costs nothing: SQLite skips rewriting identical rows.
            savedGame[0] = ++mark;
            store.SetString("SavedSphere3", savedGame);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(SetSavedGameToFile)->Unit(benchmark::kMicrosecond);

void GetIntFromFile(benchmark::State& state) {
    const std::string dir = freshFolder();
    {
        engine::PreferencesStore store(dir + "/preferences.sqlite");
        store.SetInt("TimerOn", 1);
        for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("TimerOn", 1));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(GetIntFromFile)->Unit(benchmark::kMicrosecond);

void OpenExistingStore(benchmark::State& state) {
    const std::string dir = freshFolder();
    const std::string path = dir + "/preferences.sqlite";
    {
        engine::PreferencesStore store(path);
        for (int i = 0; i < 40; ++i) {
            std::string key = "key";
            key += std::to_string(i * 7);
            store.SetInt(key, i);
        }
    }
    for (auto _ : state) {
        engine::PreferencesStore store(path);
        benchmark::DoNotOptimize(store.IsOpen());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(OpenExistingStore)->Unit(benchmark::kMicrosecond);

} // namespace
