// A win's records reach the disk together: a kill in the middle of the win keeps none of
// them, so no level is left won without its solve count or best time.
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "session/SaveLoadController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDirectory.h"
#include "ui/UIMainMenu.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using engine::PlayerPrefs;
using engine::PreferencesStore;
using testing_support::GameHarness;
using testing_support::TempDirectory;

namespace {

// Does `action` when its object is switched on.
class OnEnableTrap : public engine::Component {
public:
    std::function<void()> action;
    void OnEnable() override {
        if (action) action();
    }
};

} // namespace

TEST(WinRecordsTogether, AKillInTheMiddleOfAWinKeepsNoneOfItsRecords) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    {
        PreferencesStore seed(path);  // both tutorials done: the eight-colour win is a regular one
        seed.SetInt("LastAssembledType", 2);
        seed.SetInt("Tutorial0", 1);
        seed.SetInt("Tutorial1", 1);
    }

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsole(false);
        PreferencesStore store(path);
        PlayerPrefs::SetStore(&store);
        content::GameSceneOptions o;
        o.startLevel = LevelType::EightColors;
        o.scrambleTurns = 2;
        GameHarness h(o);
        if (!h.UntilPlayable()) ::_exit(3);
        h.game.saveLoad->Save();
        store.Flush();
        // The level's won mark is switched on halfway through the win's records: the
        // process dies there, after everything handed to the disk so far has landed.
        engine::GameObject* mark = h.eng->scene().CreateObject("Killed in the win");
        mark->SetActive(false);
        mark->AddComponent<OnEnableTrap>()->action = [&store] {
            store.Flush();
            ::raise(SIGKILL);
        };
        h.game.menu.menu->LevelWonSprites[2] = mark;
        h.game.switcher->SimulateWin();
        h.Frames(10);
        ::_exit(4);  // the win never reached the mark
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with status " << status;

    PreferencesStore after(path);
    for (const char* key : {"Regular2", "Regular+2", "RegularSolves2", "BestTime", "Glow2", "BeatPreviousSphere"}) {
        EXPECT_FALSE(after.HasKey(key)) << key << " was kept from a win that never finished";
    }
    EXPECT_EQ(after.GetInt("LastAssembledType"), 2);
    EXPECT_FALSE(after.GetString("SavedSphere3").empty()) << "the saved game was erased by a win that never finished";
}
