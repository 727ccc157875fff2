// The layer checker run over small trees with one seeded fault each, and over the game's
// own tree: a checker that passes everything would let the house loop again unnoticed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the layer checking script through bash and compares its exit code and report with what a
// tree deserves. The first test points it at the project's own sources; the second builds a
// scratch tree per case from a sound set of headers, adds the case's files and runs a copy of the
// script there. Both go through the same runner, which hands back exit code and text together.
struct CheckerRun {
    int exitCode = -1;
    std::string output;
};

CheckerRun runChecker(const fs::path& script) {
    CheckerRun run;
    // Standard error joins the pipe, so complaints reach the output whichever stream the script
    // uses. The single quotes keep a path with spaces whole; the path itself must hold none.
    const std::string command = "bash '" + script.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1, the same as a pipe that did not
    // open, so neither matches an expected 0 or 1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A tree of its own with the real checker in it, a file per (path, includes) pair.
class LayerTree {
public:
    explicit LayerTree(const std::string& name) : root_(fs::path(::testing::TempDir()) / ("layers-" + name)) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "scripts");
        // The command names no tree, so where this copy lies is what ties a run to the scratch
        // tree.
        fs::copy_file(fs::path(ZS_SOURCE_DIR) / "scripts/check-layers.sh", root_ / "scripts/check-layers.sh");
    }
    ~LayerTree() { fs::remove_all(root_); }

    void Add(const std::string& path, const std::vector<std::string>& includes) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream out(root_ / path);
        out << "#pragma once\n";
        for (const std::string& include : includes) out << "#include \"" << include << "\"\n";
    }

    CheckerRun Check() const { return runChecker(root_ / "scripts/check-layers.sh"); }

private:
    fs::path root_;
};

// Files every case starts from: each layer leaning only on those below it.
void addSoundHouse(LayerTree& tree) {
    tree.Add("platform/engine/Component.h", {});
    tree.Add("core/Levels.h", {});
    tree.Add("core/Sphere.h", {"core/Levels.h", "platform/engine/Component.h"});
    tree.Add("ui/UIMainMenu.h", {"core/Levels.h"});
    tree.Add("stats/Share.h", {"ui/UIMainMenu.h"});
    // Session already leans on ui here, so a single include from ui back to session is enough to
    // close a loop.
    tree.Add("session/SphereSwitcher.h", {"ui/UIMainMenu.h", "stats/Share.h", "core/Sphere.h"});
    tree.Add("content/GameScene.h", {"session/SphereSwitcher.h"});
    tree.Add("server/SphereGames.h", {"core/Levels.h"});
}

} // namespace

TEST(CheckLayers, PassesTheGamesOwnTree) {
    const CheckerRun run = runChecker(fs::path(ZS_SOURCE_DIR) / "scripts/check-layers.sh");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(CheckLayers, JudgesEachSeededFaultAndPassesTheSoundOnes) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::string>>> files;
        bool fails;
        const char* says;  // part of the report, when it fails
    };
    const std::vector<Case> cases = {
        {"sound", {}, false, "every include looks down"},
        {"relative-down", {{"ui/UIHelp.h", {"../core/Sphere.h", "./UIMainMenu.h"}}}, false, "every include looks down"},
        {"core-climbs-to-content", {{"core/Bad.h", {"../content/GameScene.h"}}}, true, "puzzle core includes a layer above"},
        {"core-climbs-roundabout", {{"core/Bad.h", {"./../ui/../content/GameScene.h"}}}, true, "puzzle core includes a layer above"},
        {"climbs-out-of-the-tree", {{"core/Bad.h", {"../../elsewhere/Thing.h"}}}, true, "core/Bad.h:2:../elsewhere/Thing.h"},
        {"core-names-content", {{"core/Bad.h", {"content/GameScene.h"}}}, true, "puzzle core includes a layer above"},
        {"ui-session-loop", {{"ui/UIMainMenu.cpp", {"session/SphereSwitcher.h"}}}, true, "include each other in a loop"},
        {"ui-session-loop-relative", {{"ui/UIMainMenu.cpp", {"../session/SphereSwitcher.h"}}}, true,
         "include each other in a loop"},
        {"three-folder-loop", {{"ui/UIRate.cpp", {"stats/Share.h"}}}, true, "include each other in a loop"},
        {"server-reaches-the-game", {{"server/Bad.cpp", {"stats/Share.h"}}}, true, "leaderboard service includes the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerTree tree(c.name);
        addSoundHouse(tree);
        for (const auto& [path, includes] : c.files) tree.Add(path, includes);
        const CheckerRun run = tree.Check();
        // Asks for exactly 1, so a script bash could not find, which exits with 127, does not pass
        // for a fault found.
        EXPECT_EQ(run.exitCode, c.fails ? 1 : 0) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}
