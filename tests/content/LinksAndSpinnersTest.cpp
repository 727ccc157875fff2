// The operator's link buttons in the settings panel and the loading spinners beside
// "Loading statistics", on the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIOpenURL.h"

using engine::Vector2;
using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

// Edges in screen pixels with y growing upwards. The comparisons are strict, so boxes that merely
// touch do not overlap: one ending at x = 100 and one starting at x = 100 count as apart.
struct Box {
    float left, bottom, right, top;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// Takes the smallest and largest x and y over the four corners, so the order of the corners does
// not matter. The box starts inside out so that the first corner replaces every edge. A name that
// is not found fails the test but does not stop it, and the inside-out box returned then overlaps
// nothing.
Box boxOf(GameHarness& h, const std::string& name) {
    engine::GameObject* o = h.eng->scene().Find(name, true);
    EXPECT_NE(o, nullptr) << name;
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    if (!o) return b;
    for (Vector2 c : o->GetComponent<engine::RectTransform>()->ScreenCorners()) {
        b.left = std::min(b.left, c.x);
        b.right = std::max(b.right, c.x);
        b.bottom = std::min(b.bottom, c.y);
        b.top = std::max(b.top, c.y);
    }
    return b;
}

// Installs its own settings and URL handler for the whole process, so they are in place before a
// test builds its GameHarness, and records each opened address in order.
class WithLinks : public ::testing::Test {
protected:
    WithLinks() {
        settings.SetUrlButtonLink("privacy", "https://example.com/privacy");
        settings.SetUrlButtonLink("mail", "mailto:sphere@example.com");
        engine::Settings::SetCurrent(&settings);
        // Returning true reports the address as opened, while it is only noted down here.
        engine::UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~WithLinks() override {
        // The handler holds this fixture's pointer and the current settings are its member, so
        // both are unset here, before the members are destroyed.
        engine::UrlOpener::SetHandler({});
        engine::Settings::SetCurrent(nullptr);
    }
    engine::Settings settings;
    std::vector<std::string> opened;
};

TEST_F(WithLinks, TheSettingsPanelCarriesAButtonPerLinkThatOpensIt) {
    struct Shape {
        int width, height;
    };
    for (Shape s : {Shape{360, 640}, Shape{720, 1280}, Shape{1280, 720}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        ScopedPreferences prefs;
        // The list belongs to the fixture and outlasts each pass of the loop; without this the
        // exact comparison at the end would also see the previous shape's two links.
        opened.clear();
        GameHarness h({}, s.width, s.height);
        h.Frames(2);
        ASSERT_EQ(h.game.settingsPanel.links.size(), 2u);
        ASSERT_TRUE(h.Run("press \"Menu Settings Button\"\nwait 1 realtime\n"));
        const std::vector<std::string> others = {"ProMode Note", "Music Toggle", "Settings Done", "Settings Title"};
        const Box card = boxOf(h, "Settings Card");
        for (const std::string link : {"Link Button mail", "Link Button privacy"}) {
            const Box b = boxOf(h, link);
            EXPECT_GE(b.left, card.left);
            EXPECT_LE(b.right, card.right);
            EXPECT_GE(b.bottom, card.bottom);
            EXPECT_LE(b.top, card.top);
            // Half a pixel of slack for rounding: on a 360-wide window the right edge may reach
            // 360.5. The card's edges above get none.
            EXPECT_GE(b.left, -0.5f);
            EXPECT_LE(b.right, s.width + 0.5f);
            EXPECT_GE(b.bottom, -0.5f);
            EXPECT_LE(b.top, s.height + 0.5f);
            for (const std::string& other : others) EXPECT_FALSE(b.overlaps(boxOf(h, other))) << link << " on " << other;
        }
        EXPECT_FALSE(boxOf(h, "Link Button mail").overlaps(boxOf(h, "Link Button privacy")));
        ASSERT_TRUE(h.Run("press \"Link Button privacy\"\npress \"Link Button mail\"\n"));
        // Comparing the whole list checks the order of the presses, and that each press opened its
        // link exactly once.
        EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/privacy", "mailto:sphere@example.com"}));
    }
}

TEST(LoadingSpinners, TurnBesideLoadingStatisticsAndOnlyWhileItShows) {
    ScopedPreferences prefs;
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    GamePrefs::SetLastAssembledType(1);
    GamePrefs::SetRated(true);
    GameHarness h;  // no leaderboard service: the statistics keep loading
    h.Frames(2);
    engine::GameObject* win = h.game.stats.WinPanel.LoadingSpinner;
    engine::GameObject* screen = h.game.stats.Screen.LoadingSpinner;
    ASSERT_NE(win, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(win->activeInHierarchy());

    // Compares the z angle across 0.2 seconds of real time, so it shows that the spinner moved,
    // not which way or how fast.
    auto turns = [&](engine::GameObject* spinner) {
        const float before = spinner->transform().eulerAngles().z;
        h.Run("wait 0.2 realtime\n");
        return spinner->transform().eulerAngles().z != before;
    };
    ASSERT_TRUE(h.Run("press \"Level 1 Button\"\npress \"Play Button\"\nwait 2 frames\n"));
    ASSERT_TRUE(h.UntilPlayable());
    h.game.switcher->SimulateWin();
    h.Seconds(3.0f);
    ASSERT_TRUE(h.game.stats.WinPanel.Loading->gameObject().activeInHierarchy());
    EXPECT_TRUE(win->activeInHierarchy());
    EXPECT_TRUE(turns(win));
    // Left of the label's text, clear of it.
    const Box label = boxOf(h, "Statistics Loading Text");
    // The limit is a quarter of the way into the label's rectangle: for a label from 100 to 300
    // the spinner must end before 150.
    EXPECT_LT(boxOf(h, "Statistics Loading Spinner").right, label.left + (label.right - label.left) * 0.25f);

    ASSERT_TRUE(h.Run("press \"Continue Button\"\nwait 1 realtime\n"));
    EXPECT_FALSE(win->activeInHierarchy());
    ASSERT_TRUE(h.Run("press \"Menu Statistics Button\"\nwait 1 realtime\npress \"Sphere Statistics 0\"\n"));
    EXPECT_TRUE(screen->activeInHierarchy());
    EXPECT_TRUE(turns(screen));
}

} // namespace
