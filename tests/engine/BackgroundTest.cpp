// Going to the background (a hidden tab, a minimised window) tells the game it lost focus
// even when it had lost it already, to a blur or a full-screen ad: the last chance to save
// is never skipped. A trip that only loses focus is told once.
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/script/ScriptRunner.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

class FocusLog : public engine::Component {
public:
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "lost"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "paused" : "resumed"); }
};

struct Case {
    const char* name;
    bool coveredFirst;  // a full-screen ad of the app's own is up
    const char* script;
    std::vector<std::string> seen;
};

class BackgroundTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BackgroundTest, EveryWayToTheBackgroundIsToldAsALossOfFocus) {
    const Case& c = GetParam();
    auto* log = scene().CreateObject("Log")->AddComponent<FocusLog>();
    Frames(1);
    if (c.coveredFirst) {
        eng.SetCovered(true);
        Frames(1);
    }
    std::ostringstream out, err;
    engine::ScriptRunner runner(eng, backend, out, err);
    ASSERT_TRUE(runner.RunString(c.script)) << err.str();
    EXPECT_EQ(log->seen, c.seen);
}

const Case Cases[] = {
    {"HiddenWithFocus", false, "focus hidden\n", {"lost", "paused"}},
    {"HiddenAfterTheFocusWent", false, "focus lost\nfocus hidden\n", {"lost", "paused", "lost", "paused"}},
    {"HiddenUnderAnAd", true, "focus hidden\n", {"lost", "paused", "lost", "paused"}},
    {"HiddenTwice", false, "focus hidden\nfocus hidden\n", {"lost", "paused", "lost", "paused"}},
    {"BackFromTheBackground", false, "focus hidden\nfocus gained\n", {"lost", "paused", "focus", "resumed"}},
    {"OnlyTheFocusLostIsToldOnce", false, "focus lost\nwait 3 frames\nfocus lost\n", {"lost", "paused"}},
};

INSTANTIATE_TEST_SUITE_P(Ways, BackgroundTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
} // namespace enginetest
